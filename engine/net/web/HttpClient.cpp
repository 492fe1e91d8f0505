// The browser's HttpClient: the same contract as the desktop's, on the browser's fetch. There
// is no worker thread; requests still go one after another and every callback still runs at
// the start of a later frame, through Director::performFunctionInMainThread. Redirects and
// certificates are the browser's business; only http and https URLs are sent.
#include "engine/net/HttpClient.h"

#include "engine/base/ContextSlot.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <string>

namespace engine {

namespace {

const char* methodName(HttpRequest::Type type) {
    switch (type) {
    case HttpRequest::Type::GET:
        return "GET";
    case HttpRequest::Type::POST:
        return "POST";
    case HttpRequest::Type::PUT:
        return "PUT";
    case HttpRequest::Type::DELETE:
        return "DELETE";
    default:
        return nullptr;
    }
}

bool webUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

struct Job {
    HttpRequest* request = nullptr; // the reference send() took
    HttpClient::Limits limits;
    // Alive while the fetch runs: the browser reads them after emscripten_fetch returns.
    std::vector<std::string> headerText;
    std::vector<const char*> headers;
};

struct Outcome {
    bool succeed = false;
    long code = 0;
    std::vector<char> body;
    std::string error;
};

} // namespace

struct HttpClient::Impl {
    std::deque<Job> queue; // front: the one in flight, when busy
    bool busy = false;
    Limits limits;
    std::size_t pending = 0;
    // The Director of the client's own context (as on the desktop): answers go there whichever
    // context is current. It outlives the client: a context ends its transfers before its Director.
    Director* director = nullptr;

    void startNext();
    void finish(Outcome outcome);
    static void onDone(emscripten_fetch_t* fetch);
};

HttpClient* HttpClient::getInstance() {
    std::unique_ptr<HttpClient>& client = ContextSlot<std::unique_ptr<HttpClient>>::holder("HTTP client");
    if (!client) {
        client.reset(new HttpClient());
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
}

HttpClient::~HttpClient() {
    // A fetch in flight finishes into nothing: its callback finds no client.
    for (const Job& job : m_impl->queue) {
        job.request->release();
    }
}

void HttpClient::send(HttpRequest* request) {
    if (request == nullptr) {
        return;
    }
    request->retain();
    ++m_impl->pending;
    m_impl->queue.push_back(Job{request, m_impl->limits, {}, {}});
    if (!m_impl->busy) {
        m_impl->startNext();
    }
}

void HttpClient::setLimits(const Limits& limits) {
    m_impl->limits = limits;
}

HttpClient::Limits HttpClient::getLimits() const {
    return m_impl->limits;
}

std::size_t HttpClient::getPendingCount() const {
    return m_impl->pending;
}

void HttpClient::Impl::startNext() {
    while (!queue.empty()) {
        Job& job = queue.front();
        const HttpRequest& request = *job.request;
        const char* method = methodName(request.getRequestType());
        if (method == nullptr || !webUrl(request.getUrl())) {
            busy = true;
            Outcome refused;
            refused.error = method == nullptr ? "request type not set" : "only http and https URLs are sent";
            finish(std::move(refused));
            continue;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(job.limits.totalTimeout.count());
        attr.onsuccess = onDone;
        attr.onerror = onDone;
        for (const std::string& line : request.getHeaders()) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) {
                continue;
            }
            job.headerText.push_back(line.substr(0, colon));
            const auto value = line.find_first_not_of(' ', colon + 1);
            job.headerText.push_back(value == std::string::npos ? "" : line.substr(value));
        }
        for (const std::string& text : job.headerText) {
            job.headers.push_back(text.c_str());
        }
        job.headers.push_back(nullptr);
        attr.requestHeaders = job.headers.data();
        const auto type = request.getRequestType();
        if (type == HttpRequest::Type::POST || type == HttpRequest::Type::PUT) {
            attr.requestData = request.getRequestData().data();
            attr.requestDataSize = request.getRequestData().size();
        }
        busy = true;
        emscripten_fetch(&attr, request.getUrl().c_str());
        return;
    }
    busy = false;
}

void HttpClient::Impl::onDone(emscripten_fetch_t* fetch) {
    HttpClient* client = HttpClient::peekInstance();
    if (client == nullptr || client->m_impl->queue.empty()) {
        emscripten_fetch_close(fetch);
        return;
    }
    Impl& impl = *client->m_impl;
    const std::size_t cap = impl.queue.front().limits.maxBodyBytes;
    Outcome outcome;
    outcome.code = fetch->status;
    if (fetch->status == 0) {
        outcome.error = "no reply (network error, refused or timed out)";
    } else if (fetch->numBytes > cap) {
        outcome.error = "response body larger than " + std::to_string(cap) + " bytes";
    } else {
        outcome.succeed = fetch->status >= 200 && fetch->status < 300;
        if (outcome.succeed) {
            outcome.body.assign(fetch->data, fetch->data + fetch->numBytes);
        } else {
            outcome.error = "HTTP status " + std::to_string(fetch->status);
        }
    }
    emscripten_fetch_close(fetch);
    impl.finish(std::move(outcome));
    impl.startNext();
}

// Hands the front job's outcome to its callback at the start of a later frame.
void HttpClient::Impl::finish(Outcome outcome) {
    Job job = std::move(queue.front());
    queue.pop_front();
    auto shared = std::make_shared<Outcome>(std::move(outcome));
    director->performFunctionInMainThread([request = job.request, shared] {
        auto response = adoptRef(new HttpResponse(request));
        request->release(); // the reference send() took; the response now holds one
        response->setSucceed(shared->succeed);
        response->setResponseCode(shared->code);
        response->setErrorBuffer(shared->error);
        response->setResponseData(std::move(shared->body));
        HttpClient* client = HttpClient::peekInstance();
        if (client != nullptr) {
            --client->m_impl->pending;
        }
        if (const HttpRequest::ResponseCallback& callback = request->getResponseCallback()) {
            callback(client, response.get());
        }
    });
}

} // namespace engine
