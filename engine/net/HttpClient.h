#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace engine {

class HttpRequest;

// The engine's asynchronous HTTP client: requests are performed one after another on ONE worker
// thread (libcurl) and every response is handed to its request's callback on the main thread,
// through Director::performFunctionInMainThread, at the start of a later frame.
//
// Safe defaults apply to every transfer: a connect time-out, an overall time-out, a cap on the
// body size (a larger reply fails with an empty body), http and https only (also for
// redirects, of which a few are followed), and the peer's certificate is verified for https.
class HttpClient {
public:
    struct Limits {
        std::chrono::milliseconds connectTimeout{10'000};
        // The whole transfer, connecting included.
        std::chrono::milliseconds totalTimeout{60'000};
        std::size_t maxBodyBytes = std::size_t{32} * 1024 * 1024;
        long maxRedirects = 3;
    };

    // The current engine context's client, made on first use.
    static HttpClient* getInstance();
    // The current context's client if it has one, without making one.
    static HttpClient* peekInstance();
    // Stops the worker (a transfer in flight is aborted) and drops the requests not yet
    // answered: their callbacks never run. Dropping the engine context does this before it ends
    // the Director.
    static void destroyInstance();

    // Queues the request; the client holds a reference until its callback has run.
    void send(HttpRequest* request);
    // Applies to requests sent from now on.
    void setLimits(const Limits& limits);
    Limits getLimits() const;
    // Requests queued or in flight whose responses have not reached the main thread yet.
    std::size_t getPendingCount() const;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
