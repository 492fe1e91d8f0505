/*
 * Runs one HTTP server inside the test process and scripts its answers. Tests store a reply per
 * path; handler threads record each request, copy the matching reply and act it out, including
 * hangs, redirects and dropped connections. One mutex guards the replies, the record and the
 * generation counter that frees hanging handlers. Two helpers supply a port with no listener and a
 * self-signed certificate.
 */
#include "TestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <cstdio>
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

// The record is written before the reply is looked up, so requests for unknown paths count too.
// The first of hang, location, cut and chunked that is set decides the answer, and the later ones
// are ignored.
void TestServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
    Reply reply;
    bool found = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        record.push_back({request.method, request.path, request.body});
        const auto it = replies.find(request.path);
        if (it != replies.end()) {
            // A copy, so the body can be sent after the lock is dropped while a test replaces the
            // reply.
            reply = it->second;
            found = true;
        }
        if (found && reply.hang) {
            // Waiting for a change from the value seen here, not for a flag, means nothing has to
            // be reset afterwards: a release frees the handlers already waiting, and later
            // requests hang anew. The wait gives up the mutex, so other requests are still served.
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
        // Overrides the status of the reply, so a location always answers 302.
        response.status = 302;
        response.set_header("Location", reply.location);
        return;
    }
    if (reply.cut) {
        // The provider runs after this handler has returned, when the local reply is gone, so the
        // lambda shares ownership of the body.
        auto body = std::make_shared<std::string>(reply.body);
        response.set_content_provider(body->size(), "application/octet-stream",
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          // With a 10-byte body the first call sends bytes 0 to 4;
                                          // the next arrives at offset 5 and fails, although 10
                                          // bytes were announced.
                                          if (offset >= body->size() / 2) {
                                              return false; // aborts the connection
                                          }
                                          sink.write(body->data(), body->size() / 2);
                                          return true;
                                      });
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
                // A 2500-byte body goes out as 1024, 1024 and 452 bytes; the call at offset 2500
                // then ends the stream.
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
    // A raw pointer, because handlers owning a shared_ptr would keep Impl alive through its own
    // server member.
    Impl* impl = m_impl.get();
    const auto handler = [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    };
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    // Binding before the thread starts fixes the port, so url() is usable as soon as the
    // constructor returns.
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
    // Comes before the lock because release() takes the same mutex, which is not recursive.
    release();
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->replies.clear();
    m_impl->record.clear();
}

void TestServer::release() {
    {
        const std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Changed under the mutex, so a handler between checking the generation and falling asleep
        // cannot miss the wake-up.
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
    // Zeroed, so the port is 0 and bind() picks a free one, which getsockname() then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port the system hands out is free and, once the socket is closed, closed. Without one,
    // port 0: nothing can listen there either.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound ? ntohs(address.sin_port) : 0;
}

// Returns true only if the certificate was signed and both files were written. A failure while
// writing can leave files behind.
bool writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key != nullptr && cert != nullptr;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from one minute ago until one hour from now, so a slightly later start time cannot
        // reject it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer equals the subject, and the key that signs is the one the certificate
        // carries: that makes it self-signed.
        X509_set_issuer_name(cert, name);
        // X509_sign returns the signature's size, or 0 on failure.
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    FILE* certFile = ok ? std::fopen(certPath.c_str(), "w") : nullptr;
    FILE* keyFile = ok ? std::fopen(keyPath.c_str(), "w") : nullptr;
    ok = certFile != nullptr && keyFile != nullptr && PEM_write_X509(certFile, cert) == 1 &&
         PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    for (FILE* file : {certFile, keyFile}) {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    // Both free functions accept null, so this also cleans up after a failed allocation.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace nettest
