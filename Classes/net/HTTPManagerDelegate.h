#pragma once

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

// Receives the completed responses of an HTTPManager (every one but the "mgFile" download).
// Called on the main thread; `response` carries the request and its tag.
class HTTPManagerDelegate {
public:
    virtual void onHttpManagerRequestCompleted(engine::HttpClient* client,
                                               engine::HttpResponse* response) = 0;

protected:
    // Not deleted through this interface.
    ~HTTPManagerDelegate() = default;
};
