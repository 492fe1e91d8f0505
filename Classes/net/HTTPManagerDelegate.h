#pragma once

#include <memory>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

// Receives the completed responses of an HTTPManager (every one but the "mgFile" download).
// Called on the main thread; `response` carries the request and its tag. A manager holds no
// pointer to its delegate but the delegate's link, which goes empty when the delegate goes: an
// answer that arrives afterwards finds no one and is dropped.
class HTTPManagerDelegate {
public:
    virtual void onHttpManagerRequestCompleted(engine::HttpClient* client,
                                               engine::HttpResponse* response) = 0;

    // This delegate while it lives, then null.
    using Link = std::shared_ptr<HTTPManagerDelegate*>;
    const Link& link() const { return m_link; }

    HTTPManagerDelegate(const HTTPManagerDelegate&) = delete;
    HTTPManagerDelegate& operator=(const HTTPManagerDelegate&) = delete;

protected:
    HTTPManagerDelegate() : m_link(std::make_shared<HTTPManagerDelegate*>(this)) {}
    // Not deleted through this interface.
    ~HTTPManagerDelegate() { *m_link = nullptr; }

private:
    Link m_link;
};
