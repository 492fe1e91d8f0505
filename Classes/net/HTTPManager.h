#pragma once

#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"

#include <functional>
#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

#include "net/HTTPManagerDelegate.h"

// The game's thin layer over the engine's HTTP client: builds requests against the game
// server's data base ("<server>/f12/") and download base ("<server>/download/"), tags them,
// and hands each reply to the delegate, except the "mgFile" download, which it writes to
// "mg.zip" in the writable directory and unpacks there.
//
// The server address is the --server option, else the settings key "KA_SERVER_URL"; without
// one the manager sends nothing.
class HTTPManager : public engine::Ref {
public:
    using Listener = std::function<void(engine::HttpClient*, engine::HttpResponse*)>;
    // Settings key: true once the promotion pictures' archive for the current code has come in.
    static constexpr const char* kPicturesDownloadedKey = "vtMgPicDown";

    // `serverUrl`: scheme, host and port, with or without a trailing "/"; "" sends nothing.
    static HTTPManager* create(const std::string& serverUrl);
    // The configured server address ("" when none is set).
    static std::string configuredServerUrl();

    ~HTTPManager() override;
    // Null once the delegate has gone.
    virtual HTTPManagerDelegate* getHttpDelegate() const { return m_delegate ? *m_delegate : nullptr; }
    // Not owned but followed by its link, so it may go before its answers come; null drops the
    // replies.
    virtual void setHttpDelegate(HTTPManagerDelegate* delegate) {
        m_delegate = delegate != nullptr ? delegate->link() : nullptr;
    }

    // GET to `url` as given (no base added); nothing is sent while no server is configured.
    void sendGetRequest(const std::string& url, const std::string& tag);
    // POST to the data base + path, tagged with the path; the body is cut at its first zero byte.
    void sendPostRequest(const std::string& path, const std::string& body);
    // POST without a body to the download base + file.
    void downLoadRequest(const std::string& tag, const std::string& file);
    // Kept only; nothing calls it.
    void addHttpListener(const Listener& listener) { m_listener = listener; }

    // The response callback of every request this manager sends.
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Writes the body to the writable directory under `name` and unpacks it there.
    void writeFileFromRequest(engine::HttpResponse* response, const std::string& name);

    bool hasServer() const { return !m_requestBase.empty(); }
    const std::string& getRequestBase() const { return m_requestBase; }
    const std::string& getDownloadBase() const { return m_downloadBase; }

private:
    explicit HTTPManager(const std::string& serverUrl);
    void send(engine::HttpRequest::Type type, const std::string& url, const std::string& body,
              const std::string& tag);

    HTTPManagerDelegate::Link m_delegate;
    Listener m_listener;
    std::string m_requestBase;
    std::string m_downloadBase;
};
