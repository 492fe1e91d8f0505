#include "TestServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace nettest {

struct TestServer::Impl {
    httplib::Server server;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::uint64_t generation = 0; // bumped by release(): hanging handlers return
    std::map<std::string, Reply> replies;
    std::vector<Request> record;
    std::thread thread;

    void handle(const httplib::Request& request, httplib::Response& response);
};

void TestServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
    Reply reply;
    bool found = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        record.push_back({request.method, request.path, request.body});
        const auto it = replies.find(request.path);
        if (it != replies.end()) {
            reply = it->second;
            found = true;
        }
        if (found && reply.hang) {
            const std::uint64_t start = generation;
            released.wait(lock, [&] { return generation != start; });
            response.status = 503;
            return;
        }
    }
    if (!found) {
        response.status = 404;
        return;
    }
    response.status = reply.status;
    if (!reply.location.empty()) {
        response.status = 302;
        response.set_header("Location", reply.location);
        return;
    }
    if (reply.chunked) {
        auto body = std::make_shared<std::string>(reply.body);
        response.set_chunked_content_provider(
            "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                const size_t n = std::min<size_t>(1024, body->size() - offset);
                sink.write(body->data() + offset, n);
                return true;
            });
        return;
    }
    response.set_content(reply.body, "application/octet-stream");
}

TestServer& TestServer::instance() {
    // Never destroyed: its threads serve until the process ends.
    static auto* server = new TestServer();
    return *server;
}

TestServer::TestServer() : m_impl(std::make_shared<Impl>()) {
    Impl* impl = m_impl.get();
    const auto handler = [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    };
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    m_port = impl->server.bind_to_any_port("127.0.0.1");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    impl->thread.detach();
}

std::string TestServer::url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void TestServer::setReply(const std::string& path, const Reply& reply) {
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->replies[path] = reply;
}

void TestServer::reset() {
    release();
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->replies.clear();
    m_impl->record.clear();
}

void TestServer::release() {
    {
        const std::lock_guard<std::mutex> lock(m_impl->mutex);
        ++m_impl->generation;
    }
    m_impl->released.notify_all();
}

std::vector<TestServer::Request> TestServer::requests() const {
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->record;
}

std::size_t TestServer::requestCount(const std::string& path) const {
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::size_t count = 0;
    for (const Request& request : m_impl->record) {
        count += request.path == path ? 1 : 0;
    }
    return count;
}

int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace nettest
