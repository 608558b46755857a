/*
 * Serves HTTP, or HTTPS with a certificate made on the spot, on a loopback port for as long as the
 * object lives. A single background thread takes connections one at a time: it accepts, does the
 * TLS handshake if there is one, reads one request, passes it to the handler, records it and
 * answers. The constructor is listening before it starts that thread, so clients can connect as
 * soon as it returns. The destructor sets a stop flag and writes to a pipe that the waits also
 * watch. The recorded requests are shared with the test's threads under a lock.
 */
#include "tests/support/loopback_http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstdlib>

namespace eng::test {
namespace {

constexpr int POLL_MSEC = 50;
// Counts headers and body together, 67,108,864 bytes; a larger request is dropped without an
// answer.
constexpr size_t MAX_REQUEST_BYTES = 64 << 20;

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, which a plain char above 127 can be, hence
    // the cast.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// A status not listed still gives a well-formed line: 418 goes out as "HTTP/1.1 418 Status".
const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool add_extension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A server context with a fresh self-signed certificate for `alt_name`, and that certificate as PEM.
SSL_CTX* make_tls_context(const std::string& alt_name, std::string& pem) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    bool ok = key && cert && ctx;
    if (ok) {
        // Versions count from zero, so 2 means X.509 v3, the first that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day from now, which tolerates a small clock difference.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("qv loopback"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        // Signing must follow every change to the certificate, since the signature covers them
        // all; it returns the signature's size, hence the test for more than 0.
        ok = add_extension(cert, NID_subject_alt_name, alt_name.c_str()) &&
             add_extension(cert, NID_basic_constraints, "critical,CA:TRUE") && X509_sign(cert, key, EVP_sha256()) > 0 &&
             SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    }
    if (ok) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        // The bytes belong to the BIO, so they are copied out before it is freed.
        pem.assign(data, size_t(length));
        BIO_free(bio);
    }
    // The context holds its own references to certificate and key, so the local ones go on success
    // and failure alike; these free functions accept null.
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace

// One accepted connection, plain or TLS. read() gives bytes, 0 at the end, -1 on an error and
// -2 when nothing came within the poll interval (so the caller can look at the stop flag).
struct LoopbackHttpServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    // Borrowed from the server, which closes it; the destructor below leaves it alone.
    int wake_fd = -1;

    ~Connection() {
        if (ssl) {
            // The TLS goodbye needs the socket still open. SSL_free does not close a descriptor
            // given through SSL_set_fd, so that is done separately.
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (fd >= 0) ::close(fd);
    }

    bool wait_readable() {
        // Bytes already decrypted have left the socket and poll would not report them: after an
        // 8192-byte read from a 16384-byte record, the rest waits here.
        if (ssl && SSL_pending(ssl) > 0) return true;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        // A wake-up wins over waiting data, so read() gives -2 and _serve looks at the stop flag.
        return ::poll(fds, 2, POLL_MSEC) > 0 && !fds[1].revents && fds[0].revents;
    }

    ssize_t read(char* buffer, size_t size) {
        if (!wait_readable()) return -2;
        if (ssl) {
            int n = SSL_read(ssl, buffer, int(size));
            return n > 0 ? n : (SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
        }
        ssize_t n = ::recv(fd, buffer, size, 0);
        return n >= 0 ? n : (errno == EINTR ? -2 : -1);
    }

    bool write_all(std::string_view data) {
        while (!data.empty()) {
            ssize_t n;
            if (ssl)
                n = SSL_write(ssl, data.data(), int(data.size()));
            else
                n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n < 0 && !ssl && errno == EINTR) continue;
            if (n <= 0) return false;
            // One call may send only part of the data; the loop goes on with what is left.
            data.remove_prefix(size_t(n));
        }
        return true;
    }
};

// Names match in any case and the first match wins; a missing header and an empty one both give
// "".
std::string LoopbackRequest::header(std::string_view name) const {
    std::string want = lower(name);
    for (const auto& [k, v] : headers) {
        if (lower(k) == want) return v;
    }
    return "";
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, LoopbackTls tls) : _handler(std::move(handler)) {
    if (tls.enabled) {
        // OpenSSL writes to sockets with plain write(); a client that hung up must not kill the test.
        ::signal(SIGPIPE, SIG_IGN);
        _tls_context = make_tls_context(tls.subject_alt_name, _certificate_pem);
        if (!_tls_context) std::abort();
    }
    _listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname below writes the choice back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (_listen_fd < 0 || ::bind(_listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listen_fd, 8) != 0 || ::getsockname(_listen_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(_wake_fds, O_CLOEXEC) != 0)
        std::abort(); // a test machine without loopback sockets cannot run these tests at all
    _port = ntohs(addr.sin_port);
    // Started last, because _run uses the socket, the pipe and the TLS context.
    _thread = std::thread([this] { _run(); });
}

// The byte is never read, so the pipe stays readable and ends every later wait too. The join comes
// before the closing because the thread uses these descriptors and the context; it also waits for
// a handler still at work.
LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping = true;
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(_wake_fds[1], &byte, 1);
    _thread.join();
    ::close(_listen_fd);
    ::close(_wake_fds[0]);
    ::close(_wake_fds[1]);
    SSL_CTX_free(static_cast<SSL_CTX*>(_tls_context));
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return std::string(_tls_context ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

// Returns a copy, so the caller can walk it while the server thread adds more.
std::vector<LoopbackRequest> LoopbackHttpServer::requests() const {
    std::lock_guard guard(_lock);
    return _requests;
}

uint16_t LoopbackHttpServer::closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd); // bound but never listening, and now released
    return ntohs(addr.sin_port);
}

void LoopbackHttpServer::_run() {
    while (!_stopping) {
        pollfd fds[2] = {{_listen_fd, POLLIN, 0}, {_wake_fds[0], POLLIN, 0}};
        if (::poll(fds, 2, POLL_MSEC) <= 0) continue;
        if (fds[1].revents) break;
        int client = ::accept4(_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Lives for one pass of the loop, so every way out of the pass closes the client.
        Connection c;
        c.fd = client;
        c.wake_fd = _wake_fds[0];
        if (_tls_context) {
            // A client that refuses our certificate ends here, which is what those tests want.
            timeval limit{2, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            c.ssl = SSL_new(static_cast<SSL_CTX*>(_tls_context));
            SSL_set_fd(c.ssl, client);
            if (SSL_accept(c.ssl) != 1) {
                // Errors left in this thread's OpenSSL queue could be mistaken for the next
                // connection's.
                ERR_clear_error();
                SSL_free(c.ssl);
                // Keeps the Connection destructor from freeing it a second time.
                c.ssl = nullptr;
                continue;
            }
        }
        _serve(c);
    }
}

void LoopbackHttpServer::_serve(Connection& c) {
    std::string data;
    size_t header_end = std::string::npos;
    size_t body_length = 0;
    LoopbackRequest req;
    // Read until the headers and the announced body are in.
    for (;;) {
        // The 4 is the blank line's "\r\n\r\n": with header_end 40 and a body of 5, reading stops
        // at 49 bytes.
        if (header_end != std::string::npos && data.size() >= header_end + 4 + body_length) break;
        char buffer[8192];
        ssize_t n = c.read(buffer, sizeof buffer);
        if (n == -2) {
            if (_stopping) return;
            continue;
        }
        if (n <= 0) return;
        data.append(buffer, size_t(n));
        if (data.size() > MAX_REQUEST_BYTES) return;
        if (header_end == std::string::npos) {
            // Searches everything received so far, so a terminator split between two reads is
            // still found.
            header_end = data.find("\r\n\r\n");
            if (header_end == std::string::npos) continue;
            std::string_view head(data.data(), header_end);
            size_t line_end = head.find("\r\n");
            std::string_view request_line = head.substr(0, line_end);
            size_t sp1 = request_line.find(' ');
            size_t sp2 = request_line.find(' ', sp1 + 1);
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "GET" and the two characters
            // "/a".
            req.method = std::string(request_line.substr(0, sp1));
            req.target = std::string(request_line.substr(sp1 + 1, sp2 - sp1 - 1));
            size_t pos = line_end == std::string_view::npos ? head.size() : line_end + 2;
            while (pos < head.size()) {
                size_t end = head.find("\r\n", pos);
                if (end == std::string_view::npos) end = head.size();
                std::string_view line = head.substr(pos, end - pos);
                // Splits at the first colon only, so "Host: a:80" keeps "a:80"; a line without one
                // is skipped.
                size_t colon = line.find(':');
                if (colon != std::string_view::npos)
                    req.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
                pos = end + 2;
            }
            std::string length = req.header("content-length");
            body_length = length.empty() ? 0 : size_t(std::strtoull(length.c_str(), nullptr, 10));
        }
    }
    req.body = data.substr(header_end + 4, body_length);

    // Runs on the server thread without the lock, so a handler may call requests(), which does not
    // yet hold this one.
    LoopbackResponse res = _handler(req);
    {
        std::lock_guard guard(_lock);
        // Recorded before anything is sent, so a test that has its answer finds the request here.
        _requests.push_back(req);
    }
    switch (res.action) {
    case LoopbackResponse::Action::CLOSE: return;
    case LoopbackResponse::Action::HOLD:
        // Keeps the client waiting unanswered until the server is destroyed; no other connection
        // is served meanwhile.
        for (;;) {
            pollfd fds[1] = {{_wake_fds[0], POLLIN, 0}};
            if (::poll(fds, 1, POLL_MSEC) > 0 || _stopping) return;
        }
    case LoopbackResponse::Action::RESPOND: break;
    }
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
    for (const std::string& h : res.headers) out += h + "\r\n";
    // Without a length, the close that follows marks the end of the body.
    if (res.send_length) out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += res.body;
    c.write_all(out);
}

} // namespace eng::test
