#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request handed to the HttpClient: type, URL, body, tag and the callback that receives
// its response on the main thread. The client holds a reference from send() until the callback
// has run, so the sender may release its own at once.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE, UNKNOWN };
    // Runs on the main thread with the shared client and the completed response.
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Starts with one reference held by the caller (see Ref).
    HttpRequest() = default;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    // The body bytes, copied. Only POST and PUT send a body.
    void setRequestData(const char* data, std::size_t size);
    const std::vector<char>& getRequestData() const { return m_data; }
    std::size_t getRequestDataSize() const { return m_data.size(); }
    // Extra header lines, "Name: value" each.
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    // A free text that comes back with the response; the client does not read it.
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    void setResponseCallback(const ResponseCallback& callback) { m_callback = callback; }
    const ResponseCallback& getResponseCallback() const { return m_callback; }

private:
    Type m_type = Type::UNKNOWN;
    std::string m_url;
    std::vector<char> m_data;
    std::vector<std::string> m_headers;
    std::string m_tag;
    ResponseCallback m_callback;
};

} // namespace engine
