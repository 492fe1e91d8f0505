#pragma once

#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"

#include <string>
#include <vector>

namespace engine {

// The outcome of one HttpRequest: success, the HTTP status code, the body bytes and an error
// text. Made by the client's worker thread, read on the main thread.
class HttpResponse : public Ref {
public:
    // Holds a reference to `request` for the response's life.
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    // True when the transfer completed and the status code is 2xx.
    bool isSucceed() const { return m_succeed; }
    // The server's status code; 0 when no reply came (no connection, time-out, refused URL).
    long getResponseCode() const { return m_responseCode; }
    // The body as received; empty when the transfer failed (a partial body is never handed on).
    std::vector<char>* getResponseData() { return &m_data; }
    const std::vector<char>& getResponseDataRef() const { return m_data; }
    // Why it failed ("" on success): the transfer library's message or "HTTP status N".
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool succeed) { m_succeed = succeed; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setErrorBuffer(const std::string& error) { m_error = error; }
    void setResponseData(std::vector<char> data) { m_data = std::move(data); }

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_responseCode = 0;
    std::vector<char> m_data;
    std::string m_error;
};

} // namespace engine
