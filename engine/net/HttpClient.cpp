#include "engine/net/HttpClient.h"

#include "engine/base/ContextSlot.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

namespace {

// What the worker learns about one transfer. Plain data: the worker never touches reference
// counts (they are not atomic), so the response object itself is made on the main thread.
struct TransferResult {
    bool succeed = false;
    long code = 0;
    std::vector<char> body;
    std::string error;
};

// A queued request with the limits that were in force when it was sent. `request` carries the
// reference taken by send(); it is given up on the main thread after the callback.
struct Job {
    HttpRequest* request = nullptr;
    HttpClient::Limits limits;
};

// The write callback's state: the body so far, cut off at the cap.
struct BodySink {
    std::vector<char>* body = nullptr;
    std::size_t cap = 0;
    bool overflowed = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    const std::size_t bytes = size * count;
    if (sink->body->size() + bytes > sink->cap) {
        sink->overflowed = true;
        return 0; // a short count makes the transfer fail with CURLE_WRITE_ERROR
    }
    sink->body->insert(sink->body->end(), data, data + bytes);
    return bytes;
}

// Aborts a transfer in flight when the client is being destroyed.
int checkStop(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(userData)->load() ? 1 : 0;
}

const char* customMethod(HttpRequest::Type type) {
    switch (type) {
    case HttpRequest::Type::PUT:
        return "PUT";
    case HttpRequest::Type::DELETE:
        return "DELETE";
    default:
        return nullptr;
    }
}

std::string bodyTooLarge(std::size_t cap) {
    return "response body larger than " + std::to_string(cap) + " bytes";
}

} // namespace

struct HttpClient::Impl {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    Limits limits;
    std::thread worker;
    std::atomic<bool> stop{false};
    // The Director of the client's own context, taken on the main thread when the client is made:
    // answers go there whichever context is current, and the worker never reads the context
    // slots. It outlives the client: a context ends its transfers before its Director.
    Director* director = nullptr;
    // Shared with the delivery functions, which may run after the client is gone.
    std::shared_ptr<std::atomic<std::size_t>> pending = std::make_shared<std::atomic<std::size_t>>(0);

    void run();
    bool nextJob(Job& job);
    TransferResult perform(CURL* curl, const Job& job);
    void setBody(CURL* curl, const HttpRequest& request) const;
    void deliver(const Job& job, TransferResult result) const;
};

HttpClient* HttpClient::getInstance() {
    std::unique_ptr<HttpClient>& client = ContextSlot<std::unique_ptr<HttpClient>>::holder("HTTP client");
    if (!client) {
        client.reset(new HttpClient());
        // A worker still in a transfer while the process exits could touch freed state.
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit([] { HttpClient::destroyInstance(); });
        }
    }
    return client.get();
}

HttpClient* HttpClient::peekInstance() {
    auto* client = ContextSlot<std::unique_ptr<HttpClient>>::installed();
    return client != nullptr ? client->get() : nullptr;
}

void HttpClient::destroyInstance() {
    if (auto* client = ContextSlot<std::unique_ptr<HttpClient>>::installed()) {
        client->reset();
    }
}

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {
    m_impl->director = Director::getInstance();
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient() {
    {
        const std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->stop = true;
    }
    m_impl->wake.notify_all();
    if (m_impl->worker.joinable()) {
        m_impl->worker.join();
    }
    for (const Job& job : m_impl->queue) {
        job.request->release();
    }
}

void HttpClient::send(HttpRequest* request) {
    if (request == nullptr) {
        return;
    }
    request->retain();
    ++*m_impl->pending;
    {
        const std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->queue.push_back(Job{request, m_impl->limits});
        if (!m_impl->worker.joinable()) {
            m_impl->worker = std::thread([impl = m_impl.get()] { impl->run(); });
        }
    }
    m_impl->wake.notify_one();
}

void HttpClient::setLimits(const Limits& limits) {
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->limits = limits;
}

HttpClient::Limits HttpClient::getLimits() const {
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->limits;
}

std::size_t HttpClient::getPendingCount() const {
    return m_impl->pending->load();
}

void HttpClient::Impl::run() {
    // One handle for the worker's life, so connections to the same server are reused.
    CURL* curl = curl_easy_init();
    Job job;
    while (nextJob(job)) {
        TransferResult result;
        if (curl == nullptr) {
            result.error = "the transfer library could not start";
        } else {
            result = perform(curl, job);
        }
        if (stop) {
            break; // the destructor gives up the references of what is left
        }
        deliver(job, std::move(result));
    }
    if (curl != nullptr) {
        curl_easy_cleanup(curl);
    }
}

bool HttpClient::Impl::nextJob(Job& job) {
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [this] { return stop || !queue.empty(); });
    if (stop) {
        return false;
    }
    job = queue.front();
    queue.pop_front();
    return true;
}

TransferResult HttpClient::Impl::perform(CURL* curl, const Job& job) {
    const HttpRequest& request = *job.request;
    TransferResult result;
    if (request.getRequestType() == HttpRequest::Type::UNKNOWN) {
        result.error = "request type not set";
        return result;
    }
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    BodySink sink{&result.body, job.limits.maxBodyBytes, false};
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    for (const std::string& header : request.getHeaders()) {
        headers = curl_slist_append(headers, header.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, request.getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, job.limits.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.limits.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.limits.totalTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "ka2048");
    setBody(curl, request);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        result.body.clear();
        if (sink.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = bodyTooLarge(job.limits.maxBodyBytes);
        } else {
            result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
        }
        return result;
    }
    result.succeed = result.code >= 200 && result.code < 300;
    if (!result.succeed) {
        result.error = "HTTP status " + std::to_string(result.code);
    }
    return result;
}

void HttpClient::Impl::setBody(CURL* curl, const HttpRequest& request) const {
    const HttpRequest::Type type = request.getRequestType();
    if (type == HttpRequest::Type::GET) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (type == HttpRequest::Type::POST || type == HttpRequest::Type::PUT) {
        // The request outlives the transfer, so its bytes need not be copied.
        const std::vector<char>& data = request.getRequestData();
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.empty() ? "" : data.data());
    }
    if (const char* method = customMethod(type)) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    }
}

void HttpClient::Impl::deliver(const Job& job, TransferResult result) const {
    auto shared = std::make_shared<TransferResult>(std::move(result));
    director->performFunctionInMainThread([request = job.request, shared, counter = pending] {
        auto response = adoptRef(new HttpResponse(request));
        request->release(); // the reference send() took; the response now holds one
        response->setSucceed(shared->succeed);
        response->setResponseCode(shared->code);
        response->setErrorBuffer(shared->error);
        response->setResponseData(std::move(shared->body));
        if (const HttpRequest::ResponseCallback& callback = request->getResponseCallback()) {
            callback(HttpClient::peekInstance(), response.get());
        }
        --*counter;
    });
}

} // namespace engine
