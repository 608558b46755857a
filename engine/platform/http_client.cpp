/*
 * Runs HTTP and HTTPS requests without blocking, on a libcurl that is opened at run time.
 * HTTPRequest::request passes its options to HttpTransfer::start, which checks the input, sets up
 * the handles and marks the transfer as REQUESTING. From then on the tree's idle hook calls poll,
 * and libcurl hands header lines and body bytes to the two static callbacks, which store them in
 * the transfer. When poll reports the end, HTTPRequest::_poll emits the outcome as a signal.
 * MultipartForm is separate: it only lays out a body string, which request_multipart sends as a
 * POST.
 */
#include "engine/platform/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/shared_library.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(HTTPRequest);

namespace {

// Counts all the header bytes of one request, so every response in a redirect chain draws on the
// same allowance.
constexpr size_t MAX_HEADER_BYTES = 256 * 1024;
constexpr size_t MAX_BOUNDARY_LENGTH = 70;
constexpr const char* USER_AGENT = "QuenvarRuzadAshgild/1.0";
constexpr const char* CURL_LIBRARY = "libcurl.so.4";

// Only s is lowered, so prefix must be given in lower case or it can never match.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// A line break would let one header become two, and a NUL would cut the text short once it is
// passed on as a C string. The NUL needs its own search because a literal character set ends at
// its first NUL.
bool has_line_break_or_nul(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

bool valid_url(std::string_view url) {
    if (!starts_with_nocase(url, "http://") && !starts_with_nocase(url, "https://")) return false;
    // Refuses spaces, control characters and DEL anywhere in the address. Bytes from 0x80 up pass.
    return std::none_of(url.begin(), url.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// What the log may say of an address: its scheme and host. The rest can be a secret (a webhook's
// token is its path; user names, passwords and queries are no better).
std::string origin_for_log(std::string_view url) {
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return "(not an address)";
    std::string_view host = url.substr(scheme_end + 3);
    // The path has to go before the search for '@', or an '@' in the path would be taken for the
    // end of the user name.
    host = host.substr(0, host.find_first_of("/?#\\"));
    // The last '@' counts, so a password that holds one itself is still dropped whole.
    if (size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    // An IPv6 host has colons of its own, so it is cut after the bracket: "[::1]:80" gives
    // "[::1]". With no closing bracket, npos + 1 wraps to 0 and the host is left empty.
    if (!host.empty() && host.front() == '[') host = host.substr(0, std::min(host.size(), host.find(']') + 1));
    else host = host.substr(0, host.find(':'));
    std::string out;
    for (char c : url.substr(0, scheme_end)) out += char(std::tolower(static_cast<unsigned char>(c)));
    out += "://";
    out += host;
    // Nothing from outside may start a log line of its own.
    for (char& c : out)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) c = '?';
    return out;
}

// The size test is strict, so the index of the colon is in range. With the name "expect", "Expect:
// x" matches and "Expect-X: 1" does not, since its seventh character is '-'. The name must be in
// lower case.
bool names_header(std::string_view line, std::string_view name) {
    return line.size() > name.size() && line[name.size()] == ':' && starts_with_nocase(line, name);
}

const char* method_name(HttpMethod m) {
    switch (m) {
    case HttpMethod::GET: return "GET";
    case HttpMethod::HEAD: return "HEAD";
    case HttpMethod::POST: return "POST";
    case HttpMethod::PUT: return "PUT";
    case HttpMethod::DELETE: return "DELETE";
    case HttpMethod::PATCH: return "PATCH";
    case HttpMethod::OPTIONS: return "OPTIONS";
    }
    // Reached only by a value cast from outside the enum.
    return "GET";
}

// Folds libcurl's many codes into the few results callers see. A write error, which is what a
// callback causes by returning 0, lands in the default case, so poll checks _over_limit before it
// asks here.
HttpResult result_of(CURLcode code) {
    switch (code) {
    case CURLE_OK: return HttpResult::SUCCESS;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpResult::CANT_RESOLVE;
    case CURLE_COULDNT_CONNECT: return HttpResult::CANT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return HttpResult::TIMEOUT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED: return HttpResult::TLS_HANDSHAKE_ERROR;
    case CURLE_GOT_NOTHING: return HttpResult::NO_RESPONSE;
    case CURLE_FILESIZE_EXCEEDED: return HttpResult::BODY_SIZE_LIMIT_EXCEEDED;
    case CURLE_TOO_MANY_REDIRECTS: return HttpResult::REDIRECT_LIMIT_REACHED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return HttpResult::CONNECTION_ERROR;
    default: return HttpResult::REQUEST_FAILED;
    }
}

// libcurl, opened and set up on the first request: most runs never make one, and linking it
// would load it and some thirty libraries of its own at every start.
struct CurlApi {
    // decltype takes each type from the curl header without using the function itself, so these
    // fields create no link-time need for libcurl.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Null when libcurl is missing or will not initialise (logged).
const CurlApi* curl_api() {
    // The lambda runs once per process and its outcome is kept, a failure included: after a null,
    // later requests fail at once without trying to load the library again.
    static const CurlApi* api = []() -> const CurlApi* {
        // Static, so the library object outlives this call; the pointers resolved from it are used
        // for as long as requests are made.
        static SharedLibrary lib(CURL_LIBRARY, "HTTP requests");
        static CurlApi a;
        const bool found =
            lib.resolve(a.global_init, "curl_global_init") && lib.resolve(a.multi_init, "curl_multi_init") &&
            lib.resolve(a.multi_add_handle, "curl_multi_add_handle") &&
            lib.resolve(a.multi_remove_handle, "curl_multi_remove_handle") &&
            lib.resolve(a.multi_perform, "curl_multi_perform") &&
            lib.resolve(a.multi_info_read, "curl_multi_info_read") && lib.resolve(a.multi_poll, "curl_multi_poll") &&
            lib.resolve(a.multi_cleanup, "curl_multi_cleanup") && lib.resolve(a.easy_init, "curl_easy_init") &&
            lib.resolve(a.easy_setopt, "curl_easy_setopt") && lib.resolve(a.easy_getinfo, "curl_easy_getinfo") &&
            lib.resolve(a.easy_strerror, "curl_easy_strerror") && lib.resolve(a.easy_cleanup, "curl_easy_cleanup") &&
            lib.resolve(a.slist_append, "curl_slist_append") && lib.resolve(a.slist_free_all, "curl_slist_free_all");
        if (!found) return nullptr;
        // Must succeed before any other libcurl call, which is why the table is handed out only
        // after it.
        if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log_error("libcurl did not initialise; HTTP requests will fail");
            return nullptr;
        }
        return &a;
    }();
    return api;
}

// RFC 2046 boundary characters.
bool valid_boundary(std::string_view b) {
    // A trailing space is refused although a space is allowed elsewhere in the boundary.
    if (b.empty() || b.size() > MAX_BOUNDARY_LENGTH || b.back() == ' ') return false;
    return std::all_of(b.begin(), b.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
    });
}

} // namespace

const char* http_result_name(HttpResult r) {
    switch (r) {
    case HttpResult::SUCCESS: return "success";
    case HttpResult::CANT_CONNECT: return "can't connect";
    case HttpResult::CANT_RESOLVE: return "can't resolve";
    case HttpResult::CONNECTION_ERROR: return "connection error";
    case HttpResult::TLS_HANDSHAKE_ERROR: return "TLS handshake error";
    case HttpResult::NO_RESPONSE: return "no response";
    case HttpResult::BODY_SIZE_LIMIT_EXCEEDED: return "body size limit exceeded";
    case HttpResult::REQUEST_FAILED: return "request failed";
    case HttpResult::REDIRECT_LIMIT_REACHED: return "redirect limit reached";
    case HttpResult::TIMEOUT: return "timeout";
    case HttpResult::CANCELLED: return "cancelled";
    }
    return "unknown";
}

// ---------------------------------------------------------------- HttpTransfer

struct HttpTransfer::Curl {
    // Holds a reference, not a copy: the table is a static inside curl_api, so it outlives every
    // transfer.
    explicit Curl(const CurlApi& a) : api(a) {}
    const CurlApi& api;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;

    // The order matters: the easy handle leaves the multi handle before either is cleaned up, and
    // the header list goes last because libcurl uses it in place. The null tests cover an object
    // that start gave up on halfway.
    ~Curl() {
        if (multi && easy) api.multi_remove_handle(multi, easy);
        if (easy) api.easy_cleanup(easy);
        if (multi) api.multi_cleanup(multi);
        if (headers) api.slist_free_all(headers);
    }
};

HttpTransfer::HttpTransfer() = default;
// Defined here and not in the header because unique_ptr needs the complete Curl type to delete it.
HttpTransfer::~HttpTransfer() = default;

// All input checks, and the creation of the handles, come before any member changes, so a request
// refused there leaves the previous response readable.
Error HttpTransfer::start(std::string_view url, const std::vector<std::string>& headers, HttpMethod method,
                          std::string_view body, const HttpOptions& options) {
    if (_state == State::REQUESTING) {
        log_debug(cat("HTTP request to ", origin_for_log(url), " refused: another one is running"));
        return Error::ERR_BUSY;
    }
    if (!valid_url(url)) {
        log_debug(cat("HTTP request refused: ", origin_for_log(url), " is not an http or https address"));
        return Error::ERR_INVALID_PARAMETER;
    }
    for (const std::string& h : headers) {
        // An empty line has no colon, so the middle test catches it and front() is never called on
        // an empty string.
        if (has_line_break_or_nul(h) || h.find(':') == std::string::npos || h.front() == ':') {
            log_debug(cat("HTTP request to ", origin_for_log(url), " refused: malformed header line"));
            return Error::ERR_INVALID_PARAMETER;
        }
    }

    const CurlApi* api = curl_api();
    if (!api) return Error::ERR_CANT_CREATE;
    auto c = std::make_unique<Curl>(*api);
    c->multi = api->multi_init();
    c->easy = api->easy_init();
    if (!c->multi || !c->easy) {
        log_error("HTTP request: libcurl would not create a handle");
        return Error::ERR_CANT_CREATE;
    }

    bool has_expect = false;
    for (const std::string& h : headers) {
        // An Expect line from the caller takes precedence over the one added below.
        has_expect = has_expect || names_header(h, "expect");
        c->headers = api->slist_append(c->headers, h.c_str());
    }
    // Without this libcurl waits a second for a "100 Continue" before sending a large body.
    if (!has_expect) c->headers = api->slist_append(c->headers, "Expect:");

    _options = options;
    // libcurl keeps only a pointer to the post data, so the body is copied into a member that
    // lives until the transfer ends. The caller's view may go away as soon as start returns.
    _request_body.assign(body);
    _response_headers.clear();
    _body.clear();
    _response_code = 0;
    _result = HttpResult::SUCCESS;
    _header_bytes = 0;
    _over_limit = false;

    // A string_view need not end in a NUL. The local copy is enough, since libcurl copies the
    // string options it is given.
    std::string url_text(url);
    CURL* e = c->easy;
    bool ok = true;
    // After the first failure ok stays false and the remaining options are skipped; a single test
    // below covers them all. easy_setopt is variadic, so each value must already have the exact
    // type libcurl reads: 1L and not 1, curl_off_t for the _LARGE options.
    auto set = [&](CURLoption opt, auto value) { ok = ok && api->easy_setopt(e, opt, value) == CURLE_OK; };
    set(CURLOPT_URL, url_text.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // The search directory is cleared as well, so the given file replaces the system's
    // certificates and does not merely add to them.
    if (!options.ca_file.empty()) {
        set(CURLOPT_CAINFO, options.ca_file.c_str());
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_FOLLOWLOCATION, options.max_redirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, long(std::max(0, options.max_redirects)));
    set(CURLOPT_USERAGENT, USER_AGENT);
    set(CURLOPT_HTTPHEADER, c->headers);
    set(CURLOPT_WRITEFUNCTION, &HttpTransfer::_on_body);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &HttpTransfer::_on_header);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    // Ends the transfer early when the server announces its size. A body of unannounced length is
    // caught by _on_body.
    if (options.body_size_limit > 0) set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.body_size_limit));
    switch (method) {
    case HttpMethod::GET: set(CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::HEAD: set(CURLOPT_NOBODY, 1L); break;
    case HttpMethod::POST: set(CURLOPT_POST, 1L); break;
    default: set(CURLOPT_CUSTOMREQUEST, method_name(method)); break;
    }
    // A body given with GET or HEAD is ignored. POST sets the fields even when the body is empty,
    // or libcurl would ask its read callback for data, which by default reads stdin. For PUT and
    // the like, setting the fields makes libcurl send a body while the custom request name stays
    // as the verb.
    if (method != HttpMethod::GET && method != HttpMethod::HEAD &&
        (method == HttpMethod::POST || !_request_body.empty())) {
        set(CURLOPT_POSTFIELDS, _request_body.data());
        set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(_request_body.size()));
    }
    if (!ok || api->multi_add_handle(c->multi, e) != CURLM_OK) {
        log_error(cat("HTTP request to ", origin_for_log(url), ": libcurl refused its options"));
        return Error::ERR_CANT_CREATE;
    }

    // The handles become a member only once everything was accepted; on an earlier return the
    // local pointer frees them. Nothing is sent until poll runs.
    _curl = std::move(c);
    _state = State::REQUESTING;
    _started_usec = clock().ticks_usec();
    return Error::OK;
}

// Runs inside multi_perform, with self being the transfer that start registered. The transfer must
// therefore stay at its address while a request runs.
size_t HttpTransfer::_on_body(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    size_t n = size * count;
    // The test comes before the append, so the stored body never exceeds the limit. With a limit
    // of 100 and 90 bytes held, a chunk of 10 is kept, while one of 11 is refused whole and the 90
    // stay.
    if (t->_options.body_size_limit > 0 && t->_body.size() + n > size_t(t->_options.body_size_limit)) {
        t->_over_limit = true;
        return 0; // libcurl stops with a write error
    }
    t->_body.append(data, n);
    return n;
}

size_t HttpTransfer::_on_header(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    size_t n = size * count;
    // Never reset between responses, unlike the stored lines, so a long redirect chain can't get
    // round the cap.
    t->_header_bytes += n;
    if (t->_header_bytes > MAX_HEADER_BYTES) {
        t->_over_limit = true;
        return 0;
    }
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Each response (a redirect, a "100 Continue") starts over; only the last one is kept.
    if (line.starts_with("HTTP/"))
        t->_response_headers.clear();
    else if (!line.empty())
        t->_response_headers.emplace_back(line);
    // Has to be the full count, line ending included; libcurl takes any other number as an error.
    return n;
}

bool HttpTransfer::poll() {
    // Calling again after the end is harmless: it returns true while DONE and false while IDLE.
    if (_state != State::REQUESTING) return _state == State::DONE;
    const CurlApi& api = _curl->api;
    int running = 0;
    api.multi_perform(_curl->multi, &running);
    int left = 0;
    while (CURLMsg* msg = api.multi_info_read(_curl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The result is copied out because the message belongs to the multi handle, which _finish
        // destroys.
        CURLcode code = msg->data.result;
        long status = 0;
        api.easy_getinfo(_curl->easy, CURLINFO_RESPONSE_CODE, &status);
        _response_code = int(status);
        // Stopping from a callback reaches libcurl as a write error, so the flag decides first.
        // Too many header bytes also end up as BODY_SIZE_LIMIT_EXCEEDED.
        HttpResult result = _over_limit ? HttpResult::BODY_SIZE_LIMIT_EXCEEDED : result_of(code);
        if (result != HttpResult::SUCCESS)
            log_debug(cat("HTTP request ended: ", http_result_name(result), " (", api.easy_strerror(code), ")"));
        _finish(result);
        return true;
    }
    // Checked after the messages, so a transfer that completes in this very call counts as
    // complete even if it is late. A timeout of 30 is compared as 30,000,000 microseconds, and 0
    // turns the check off.
    if (_options.timeout > 0 && double(clock().ticks_usec() - _started_usec) > _options.timeout * 1e6) {
        log_debug(cat("HTTP request timed out after ", _options.timeout, " s"));
        _finish(HttpResult::TIMEOUT);
        return true;
    }
    return false;
}

// Headers, body and status code are left as they are, so whatever arrived before a failure can
// still be read.
void HttpTransfer::_finish(HttpResult result) {
    _curl.reset(); // closes the connection now rather than at the next request
    _request_body.clear();
    _result = result;
    _state = State::DONE;
}

void HttpTransfer::cancel() {
    if (_state != State::REQUESTING) return;
    _curl.reset();
    _request_body.clear();
    _result = HttpResult::CANCELLED;
    // IDLE and not DONE: poll then returns false, so HTTPRequest emits no signal for a cancelled
    // request.
    _state = State::IDLE;
}

// Only waits; the caller still has to call poll to move the transfer on. A negative time is
// treated as 0.
void HttpTransfer::wait_for_activity(int max_msec) {
    if (_state != State::REQUESTING) return;
    int ready = 0;
    _curl->api.multi_poll(_curl->multi, nullptr, 0, std::max(0, max_msec), &ready);
}

// ---------------------------------------------------------------- MultipartForm

MultipartForm::MultipartForm(std::string boundary, std::string line_end)
    : _boundary(std::move(boundary)), _line_end(std::move(line_end)) {}

Error MultipartForm::add_part(const std::vector<std::string>& headers, std::string_view data) {
    // The constructor can't report an error, so the boundary and line ending are checked here, on
    // each part.
    if (!valid_boundary(_boundary) || (_line_end != "\r\n" && _line_end != "\n")) {
        log_debug(cat("multipart form: unusable boundary '", _boundary, "'"));
        return Error::ERR_INVALID_PARAMETER;
    }
    for (const std::string& h : headers) {
        if (has_line_break_or_nul(h)) {
            log_debug("multipart form: a part header has a line break in it");
            return Error::ERR_INVALID_PARAMETER;
        }
    }
    std::string delimiter = "--" + _boundary;
    // Receivers look for the delimiter at a line start; a plain "\n" start counts for lenient ones.
    if (data.starts_with(delimiter) || data.find("\n" + delimiter) != std::string_view::npos) {
        // "\r\n--b" is caught too, since it contains "\n--b". The same text in the middle of a
        // line is allowed.
        log_debug("multipart form: a part's data holds the boundary line");
        return Error::ERR_INVALID_DATA;
    }
    std::string part;
    for (const std::string& h : headers) part.append(h).append(_line_end);
    // The line end after the headers makes the empty line that separates them from the data. It is
    // needed even for a part with no headers.
    part.append(_line_end).append(data);
    _parts.push_back(std::move(part));
    return Error::OK;
}

std::string MultipartForm::content_type() const { return "multipart/form-data; boundary=" + _boundary; }

// With the boundary "b" and one part of header "A: 1" and data "x", the result is "--b\r\nA:
// 1\r\n\r\nx\r\n--b--". The line end after the data belongs to the next delimiter, not to the
// data.
std::string MultipartForm::build() const {
    std::string out;
    for (const std::string& part : _parts)
        out.append("--").append(_boundary).append(_line_end).append(part).append(_line_end);
    out.append("--").append(_boundary).append("--");
    return out;
}

// ---------------------------------------------------------------- HTTPRequest

HTTPRequest::HTTPRequest() = default;

// The hook's callback captures this, so it must be gone before the node is.
HTTPRequest::~HTTPRequest() { _hook_up(false); }

void HTTPRequest::bind_members(ClassBinder<HTTPRequest>& b) {
    b.property("timeout", &HTTPRequest::get_timeout, &HTTPRequest::set_timeout);
    b.property("body_size_limit", &HTTPRequest::get_body_size_limit, &HTTPRequest::set_body_size_limit);
    b.property("max_redirects", &HTTPRequest::get_max_redirects, &HTTPRequest::set_max_redirects);
    b.property("ca_file", &HTTPRequest::get_ca_file, &HTTPRequest::set_ca_file);
    // The defaults fill in the trailing arguments, so a script may call request with the address
    // alone.
    b.method("request", &HTTPRequest::_request_bound, {Array(), int(HttpMethod::GET), std::string()});
    b.method("cancel_request", &HTTPRequest::cancel_request);
    b.method("get_http_client_status", &HTTPRequest::get_http_client_status);
    b.method("is_requesting", &HTTPRequest::is_requesting);
    // The names follow the order in which _poll passes the values.
    b.signal("request_completed", {"result", "response_code", "headers", "body"});
}

// A negative time becomes 0, which means no timeout. As start copies the options, a change made
// here applies from the next request.
void HTTPRequest::set_timeout(double seconds) { _options.timeout = std::max(0.0, seconds); }

void HTTPRequest::set_body_size_limit(int64_t bytes) {
    // HttpTransfer reads 0 as no limit at all; refusing it here keeps the node capped. The old
    // limit stays in place.
    if (bytes <= 0) {
        log_error(cat("HTTPRequest '", get_name(), "': body size limit must be above 0, got ", bytes));
        return;
    }
    _options.body_size_limit = bytes;
}

void HTTPRequest::set_max_redirects(int count) { _options.max_redirects = std::max(0, count); }

Error HTTPRequest::request(std::string_view url, const std::vector<std::string>& headers, HttpMethod method,
                           std::string_view body) {
    if (!is_inside_tree()) {
        log_debug(cat("HTTPRequest '", get_name(), "': not in the tree, so nothing would send it"));
        return Error::ERR_UNCONFIGURED;
    }
    return _transfer.start(url, headers, method, body, _options);
}

Error HTTPRequest::request_multipart(std::string_view url, const std::vector<std::string>& headers,
                                     const MultipartForm& form) {
    std::vector<std::string> all = headers;
    bool has_type =
        std::any_of(all.begin(), all.end(), [](const std::string& h) { return names_header(h, "content-type"); });
    // Added only when the caller names no content type. A caller who does must put the form's
    // boundary in it, or the receiver can't split the parts.
    if (!has_type) all.push_back("Content-Type: " + form.content_type());
    return request(url, all, HttpMethod::POST, form.build());
}

Error HTTPRequest::_request_bound(std::string url, Array headers, int method, std::string body) {
    // The number comes from a script, so it is checked against the first and last enumerators, 0
    // to 6, before the cast.
    if (method < int(HttpMethod::GET) || method > int(HttpMethod::OPTIONS)) return Error::ERR_INVALID_PARAMETER;
    std::vector<std::string> lines;
    for (const Value& v : headers) lines.push_back(v.to_string());
    return request(url, lines, HttpMethod(method), body);
}

void HTTPRequest::cancel_request() { _transfer.cancel(); }

void HTTPRequest::_hook_up(bool on) {
    // Leaving the tree only stops the polling. The transfer stays REQUESTING and goes on after the
    // node enters a tree again, with its timeout still measured from the original start.
    if (on) _poll_hook.attach(get_tree(), SceneTree::Hook::IDLE, [this](double) { _poll(); });
    else _poll_hook.reset();
}

void HTTPRequest::_notification(int what) {
    Node::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE)
        _hook_up(true);
    else if (what == NOTIFICATION_EXIT_TREE)
        _hook_up(false);
}

void HTTPRequest::_poll() {
    // The state test comes first because poll also returns true for a transfer that was already
    // DONE; without it the signal would go out again on every frame.
    if (_transfer.get_state() != State::REQUESTING || !_transfer.poll()) return;
    Array headers;
    for (const std::string& h : _transfer.get_response_headers()) headers.push_back(Value(h));
    // A handler may free this node: nothing below touches it.
    emit_signal("request_completed", int64_t(_transfer.get_result()), int64_t(_transfer.get_response_code()), headers,
                Value(_transfer.get_body()));
}

} // namespace eng
