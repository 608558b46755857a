#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of the HTTP client. It
// serves one connection at a time on its own thread, answers from a handler the test gives, and
// records every request it read. Nothing leaves the loopback interface. With TLS it speaks
// HTTPS with a self-signed certificate made at start for the name the test gives, so a client
// trusts it only when told to (certificate_pem()).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng::test {

struct LoopbackRequest {
    std::string method;
    std::string target; // "/path?query"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
};

struct LoopbackResponse {
    enum class Action {
        RESPOND, // send the status, headers and body below
        HOLD,    // read the request and never answer (until the server stops)
        CLOSE,   // read the request and close the connection without a byte
    };
    Action action = Action::RESPOND;
    int status = 200;
    std::vector<std::string> headers; // whole lines
    std::string body;
    bool send_length = true; // without it the body ends when the connection closes
};

struct LoopbackTls {
    bool enabled = false;
    std::string subject_alt_name = "IP:127.0.0.1"; // "DNS:other.example" for a name mismatch
};

class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

    // Starts listening at once; port() is then valid. The handler runs on the server's thread.
    explicit LoopbackHttpServer(Handler handler, LoopbackTls tls = {});
    ~LoopbackHttpServer(); // stops and joins
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return _port; }
    std::string url(std::string_view path = "/") const; // http or https as started
    std::string certificate_pem() const { return _certificate_pem; }
    std::vector<LoopbackRequest> requests() const;

    // A port on 127.0.0.1 where, right after the call, nothing listens.
    static uint16_t closed_port();

private:
    struct Connection;
    void _run();
    void _serve(Connection& c);

    Handler _handler;
    void* _tls_context = nullptr; // SSL_CTX, kept out of this header
    std::string _certificate_pem;
    int _listen_fd = -1;
    int _wake_fds[2] = {-1, -1};
    uint16_t _port = 0;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _lock;
    std::vector<LoopbackRequest> _requests;
    std::thread _thread;
};

} // namespace eng::test
