#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nettest {

// A real HTTP server on 127.0.0.1 (a free port) running on its own threads for the whole test
// process. Every path answers with the reply set for it (404 when none); every request is
// recorded. Main-thread tests set replies and read the record.
class TestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Sent in chunks, without a Content-Length.
        bool chunked = false;
        // Holds the request until release() (or the end of the process): a server that never answers.
        bool hang = false;
        // A redirect to this location (status 302).
        std::string location;
        // Announces the whole body's length, sends its first half and drops the connection.
        bool cut = false;
    };
    struct Request {
        std::string method;
        std::string path;
        std::string body;
    };

    static TestServer& instance();
    // "http://127.0.0.1:PORT" (no trailing slash).
    std::string url() const;
    int port() const { return m_port; }

    void setReply(const std::string& path, const Reply& reply);
    // Forgets the replies and the record, and releases hanging requests.
    void reset();
    void release();
    std::vector<Request> requests() const;
    std::size_t requestCount(const std::string& path) const;

private:
    TestServer();
    struct Impl;
    std::shared_ptr<Impl> m_impl;
    int m_port = 0;
};

// A TCP port on 127.0.0.1 where nothing listens.
int closedPort();
// Writes a fresh key and a certificate for "127.0.0.1" signed by that key (PEM files).
bool writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath);

} // namespace nettest
