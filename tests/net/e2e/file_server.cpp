// A tiny game server for the end-to-end run: answers GET and POST of any path with the file of
// that path below ROOT (404 when there is none), and appends one line per request to LOG:
// "METHOD PATH BODY". It listens on a free port of 127.0.0.1, writes the port number to
// PORT_FILE once it is ready, and serves until it is killed.
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

namespace {

bool readWhole(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: file_server ROOT PORT_FILE LOG\n";
        return 2;
    }
    const std::filesystem::path root = std::filesystem::weakly_canonical(argv[1]);
    const std::string portFile = argv[2];
    std::ofstream log(argv[3], std::ios::app);
    std::mutex logMutex;

    httplib::Server server;
    const auto handler = [&](const httplib::Request& request, httplib::Response& response) {
        {
            const std::lock_guard<std::mutex> lock(logMutex);
            log << request.method << ' ' << request.path << ' ' << request.body << std::endl;
        }
        const std::filesystem::path file = std::filesystem::weakly_canonical(root / request.path.substr(1));
        const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        std::string body;
        if (rootEnd != root.end() || !std::filesystem::is_regular_file(file) || !readWhole(file, body)) {
            response.status = 404;
            return;
        }
        response.set_content(body, "application/octet-stream");
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "file_server: cannot listen on 127.0.0.1\n";
        return 1;
    }
    // Written whole, then renamed, so a reader never sees half a number.
    {
        std::ofstream out(portFile + ".part");
        out << port << '\n';
    }
    std::filesystem::rename(portFile + ".part", portFile);
    return server.listen_after_bind() ? 0 : 1;
}
