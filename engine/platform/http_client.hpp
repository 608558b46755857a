#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

enum class HttpMethod { GET = 0, HEAD, POST, PUT, DELETE, PATCH, OPTIONS };

// How a request ended. The numbers are stable: error notices show them.
enum class HttpResult {
    SUCCESS = 0,
    CANT_CONNECT = 1,
    CANT_RESOLVE = 2,
    CONNECTION_ERROR = 3,
    TLS_HANDSHAKE_ERROR = 4,
    NO_RESPONSE = 5,
    BODY_SIZE_LIMIT_EXCEEDED = 6, // the body, or the headers, grew past the limit
    REQUEST_FAILED = 7,
    REDIRECT_LIMIT_REACHED = 8,
    TIMEOUT = 9,
    CANCELLED = 10,
};
const char* http_result_name(HttpResult r);

struct HttpOptions {
    double timeout = 30.0;              // seconds of eng::clock() time for the whole request; 0: none
    int64_t body_size_limit = 16 << 20; // bytes of response body kept; more ends the request
    int max_redirects = 8;              // 0: redirects are answers, not followed
    // A PEM file of certificates trusted instead of the system's (a self-hosted server); still
    // verified, host name included. Empty: the system's store.
    std::string ca_file;
};

// One HTTP(S) request on libcurl's multi interface. Nothing blocks and no thread of ours runs:
// the owner calls poll() once a frame and the transfer moves on as far as the sockets allow.
// Server certificates and host names are always verified; only http and https are spoken, on
// redirects too.
class HttpTransfer {
public:
    enum class State { IDLE, REQUESTING, DONE };

    HttpTransfer();
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Headers are whole lines, "Name: value". ERR_BUSY while a request runs,
    // ERR_INVALID_PARAMETER for a URL that is not http(s) or a header with a line break in it,
    // ERR_CANT_CREATE when libcurl will not start.
    Error start(std::string_view url, const std::vector<std::string>& headers, HttpMethod method, std::string_view body,
                const HttpOptions& options = {});
    // Moves the transfer on; true once it is DONE.
    bool poll();
    // Ends a running request as CANCELLED.
    void cancel();
    // Blocks up to max_msec for socket activity. For tools and tests without a frame loop; the
    // game never calls it.
    void wait_for_activity(int max_msec);

    State get_state() const { return _state; }
    HttpResult get_result() const { return _result; }
    int get_response_code() const { return _response_code; }
    // The final response's header lines, "Name: value", in the order they came.
    const std::vector<std::string>& get_response_headers() const { return _response_headers; }
    const std::string& get_body() const { return _body; }

private:
    struct Curl;
    static size_t _on_body(char* data, size_t size, size_t count, void* self);
    static size_t _on_header(char* data, size_t size, size_t count, void* self);
    void _finish(HttpResult result);

    std::unique_ptr<Curl> _curl;
    State _state = State::IDLE;
    HttpResult _result = HttpResult::SUCCESS;
    int _response_code = 0;
    std::vector<std::string> _response_headers;
    std::string _body;
    std::string _request_body; // libcurl reads it in place
    HttpOptions _options;
    uint64_t _started_usec = 0;
    size_t _header_bytes = 0;
    bool _over_limit = false;
};

// A multipart body built part by part. The boundary and the line ending are the caller's, so a
// body another service expects byte for byte can be reproduced: each part is "--boundary",
// its header lines, an empty line and its data; the body ends with "--boundary--" and nothing
// after it.
class MultipartForm {
public:
    explicit MultipartForm(std::string boundary, std::string line_end = "\r\n");

    // ERR_INVALID_PARAMETER for a boundary that is empty, too long or has characters a boundary
    // may not, or a header with a line break; ERR_INVALID_DATA when the data holds a delimiter
    // line of this boundary (it would cut the part short on the other side).
    Error add_part(const std::vector<std::string>& headers, std::string_view data);
    // "multipart/form-data; boundary=..."
    std::string content_type() const;
    std::string build() const;
    size_t part_count() const { return _parts.size(); }

private:
    std::string _boundary;
    std::string _line_end;
    std::vector<std::string> _parts; // each already laid out, without its delimiter
};

// A node that sends one request at a time and reports through `request_completed(result,
// response_code, headers, body)`; the body arrives as text holding the raw bytes. It is moved
// on by the tree's frame hook, which runs during a pause as well: the forms that send are
// usually the ones that paused the game.
class HTTPRequest : public Node {
    ENG_CLASS(HTTPRequest, Node)
public:
    using State = HttpTransfer::State;

    HTTPRequest();
    ~HTTPRequest() override;
    static void bind_members(ClassBinder<HTTPRequest>& b);

    // As HttpTransfer::start, and ERR_UNCONFIGURED outside the tree (nothing would move it on).
    Error request(std::string_view url, const std::vector<std::string>& headers = {},
                  HttpMethod method = HttpMethod::GET, std::string_view body = {});
    // The form's content type is added unless the headers already name one.
    Error request_multipart(std::string_view url, const std::vector<std::string>& headers, const MultipartForm& form);
    void cancel_request();
    // As HttpTransfer::wait_for_activity: for tools and tests, never the game.
    void wait_for_activity(int max_msec) { _transfer.wait_for_activity(max_msec); }

    State get_http_client_status() const { return _transfer.get_state(); }
    bool is_requesting() const { return _transfer.get_state() == State::REQUESTING; }
    HttpResult get_result() const { return _transfer.get_result(); }
    int get_response_code() const { return _transfer.get_response_code(); }
    const std::vector<std::string>& get_response_headers() const { return _transfer.get_response_headers(); }
    const std::string& get_body() const { return _transfer.get_body(); }

    double get_timeout() const { return _options.timeout; }
    void set_timeout(double seconds);
    int64_t get_body_size_limit() const { return _options.body_size_limit; }
    void set_body_size_limit(int64_t bytes);
    int get_max_redirects() const { return _options.max_redirects; }
    void set_max_redirects(int count);
    const std::string& get_ca_file() const { return _options.ca_file; }
    void set_ca_file(const std::string& path) { _options.ca_file = path; }

    void _notification(int what) override;

private:
    Error _request_bound(std::string url, Array headers, int method, std::string body);
    void _poll();
    void _hook_up(bool on);

    HttpTransfer _transfer;
    HttpOptions _options;
    TreeHook _poll_hook;
};

} // namespace eng
