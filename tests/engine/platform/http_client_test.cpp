#include "engine/platform/http_client.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/support/loopback_http_server.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackRequest;
using test::LoopbackResponse;
using Strings = std::vector<std::string>;

constexpr int MAX_ROUNDS = 500; // each waits at most WAIT_MSEC for the sockets
constexpr int WAIT_MSEC = 20;

LoopbackResponse ok_text(std::string body) {
    LoopbackResponse r;
    r.headers = {"Content-Type: text/plain", "X-Reply: yes"};
    r.body = std::move(body);
    return r;
}

// An HTTPRequest in a running tree, with what its signal reported.
class HttpRequestTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        http = make<HTTPRequest>("Http", root());
        auto record = [this](std::span<const Value> a) {
            ++completions;
            result = HttpResult(a[0].to_int());
            status = int(a[1].to_int());
            headers = a[2].to_array();
            body = a[3].to_string();
            return Value();
        };
        http->connect("request_completed", Callable::from_function(nullptr, record, "record"));
    }

    // Steps frames until the request has reported, waiting on the sockets in between.
    bool run_to_completion() {
        for (int i = 0; i < MAX_ROUNDS && completions == 0; ++i) {
            tree->step_frame();
            if (completions == 0 && http) http->wait_for_activity(WAIT_MSEC);
        }
        return completions > 0;
    }

    HTTPRequest* http = nullptr;
    int completions = 0;
    HttpResult result = HttpResult::REQUEST_FAILED;
    int status = -1;
    Array headers;
    std::string body;
};

TEST_F(HttpRequestTest, GetDeliversStatusHeadersAndBodyThroughTheSignal) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text("hello"); });
    ASSERT_EQ(http->request(server.url("/ping?x=1"), {"X-Test: 1"}), Error::OK);
    EXPECT_EQ(http->get_http_client_status(), HTTPRequest::State::REQUESTING);
    ASSERT_TRUE(run_to_completion());

    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result, HttpResult::SUCCESS);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "hello");
    EXPECT_TRUE(headers.has(Value("X-Reply: yes")));
    EXPECT_EQ(http->get_http_client_status(), HTTPRequest::State::DONE);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/ping?x=1");
    EXPECT_EQ(requests[0].header("X-Test"), "1");
}

TEST_F(HttpRequestTest, MultipartPostSendsTheCallersHeadersAndExactBody) {
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse r;
        r.status = 204;
        return r;
    });
    MultipartForm form("boundary", "\n");
    ASSERT_EQ(form.add_part({"Content-Disposition: form-data; name=\"payload_json\"", "Content-Type: application/json"},
                            "{\"tts\":false}"),
              Error::OK);
    std::string png("\x89PNG\r\n\x1a\n\0\x01", 10);
    ASSERT_EQ(form.add_part({"Content-Type: image/png; name=\"files[0]\""}, png), Error::OK);
    Strings sent_headers = {"connection: keep-alive", "Content-type: multipart/form-data; boundary=boundary"};
    ASSERT_EQ(http->request_multipart(server.url("/hook"), sent_headers, form), Error::OK);
    ASSERT_TRUE(run_to_completion());

    EXPECT_EQ(result, HttpResult::SUCCESS);
    EXPECT_EQ(status, 204);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const LoopbackRequest& req = requests[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.header("content-type"), "multipart/form-data; boundary=boundary");
    EXPECT_EQ(req.header("connection"), "keep-alive");
    EXPECT_EQ(req.header("expect"), "") << "a 100-continue wait would stall large posts";
    EXPECT_EQ(req.body, "--boundary\n"
                        "Content-Disposition: form-data; name=\"payload_json\"\n"
                        "Content-Type: application/json\n"
                        "\n"
                        "{\"tts\":false}\n"
                        "--boundary\n"
                        "Content-Type: image/png; name=\"files[0]\"\n"
                        "\n" +
                            png +
                            "\n"
                            "--boundary--");
}

TEST_F(HttpRequestTest, MultipartPostAddsTheFormsContentTypeWhenTheCallerGaveNone) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text(""); });
    MultipartForm form("xyz");
    ASSERT_EQ(form.add_part({"Content-Disposition: form-data; name=\"a\""}, "1"), Error::OK);
    ASSERT_EQ(http->request_multipart(server.url(), {}, form), Error::OK);
    ASSERT_TRUE(run_to_completion());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "multipart/form-data; boundary=xyz");
}

TEST_F(HttpRequestTest, FailuresEndWithTheirOwnResult) {
    struct Case {
        const char* name;
        LoopbackResponse response;
        int64_t body_limit;
        int max_redirects;
        HttpResult expected;
    };
    LoopbackResponse big = ok_text(std::string(5000, 'x'));
    LoopbackResponse big_unannounced = big;
    big_unannounced.send_length = false;
    LoopbackResponse closes;
    closes.action = LoopbackResponse::Action::CLOSE;
    LoopbackResponse to_file;
    to_file.status = 302;
    to_file.headers = {"Location: file:///etc/passwd"};
    LoopbackResponse loop;
    loop.status = 302;
    loop.headers = {"Location: /again"};
    const Case cases[] = {
        {"announced body over the limit", big, 1000, 8, HttpResult::BODY_SIZE_LIMIT_EXCEEDED},
        {"streamed body over the limit", big_unannounced, 1000, 8, HttpResult::BODY_SIZE_LIMIT_EXCEEDED},
        {"body within the limit", big, 5000, 8, HttpResult::SUCCESS},
        {"connection closed without an answer", closes, 1000, 8, HttpResult::NO_RESPONSE},
        {"redirect to a local file", to_file, 1000, 8, HttpResult::REQUEST_FAILED},
        {"endless redirects", loop, 1000, 3, HttpResult::REDIRECT_LIMIT_REACHED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server([&c](const LoopbackRequest&) { return c.response; });
        completions = 0;
        http->set_body_size_limit(c.body_limit);
        http->set_max_redirects(c.max_redirects);
        ASSERT_EQ(http->request(server.url("/start")), Error::OK);
        ASSERT_TRUE(run_to_completion());
        EXPECT_EQ(result, c.expected) << http_result_name(result);
        if (c.expected == HttpResult::BODY_SIZE_LIMIT_EXCEEDED) {
            EXPECT_LE(body.size(), size_t(c.body_limit));
        }
    }
}

TEST_F(HttpRequestTest, FollowedRedirectReportsOnlyTheFinalResponse) {
    LoopbackHttpServer server([](const LoopbackRequest& req) {
        if (req.target == "/final") return ok_text("arrived");
        LoopbackResponse r;
        r.status = 302;
        r.headers = {"Location: /final", "X-First: 1"};
        return r;
    });
    ASSERT_EQ(http->request(server.url("/first")), Error::OK);
    ASSERT_TRUE(run_to_completion());
    EXPECT_EQ(result, HttpResult::SUCCESS);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "arrived");
    EXPECT_FALSE(headers.has(Value("X-First: 1")));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(HttpRequestTest, NothingListeningIsCantConnect) {
    std::string url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closed_port()) + "/";
    ASSERT_EQ(http->request(url), Error::OK);
    ASSERT_TRUE(run_to_completion());
    EXPECT_EQ(result, HttpResult::CANT_CONNECT) << http_result_name(result);
    EXPECT_EQ(status, 0);
}

TEST_F(HttpRequestTest, TlsIsVerifiedForTrustAndHostName) {
    struct Case {
        const char* name;
        std::string alt_name;
        bool trust_it;
        HttpResult expected;
    };
    const Case cases[] = {
        {"self-signed, not trusted", "IP:127.0.0.1", false, HttpResult::TLS_HANDSHAKE_ERROR},
        {"trusted, right host", "IP:127.0.0.1", true, HttpResult::SUCCESS},
        {"trusted, another host's certificate", "DNS:other.example", true, HttpResult::TLS_HANDSHAKE_ERROR},
    };
    TempDir dir{"qv_tls"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text("secret"); }, {true, c.alt_name});
        std::string ca = dir.file("ca.pem");
        std::ofstream(ca) << server.certificate_pem();
        http->set_ca_file(c.trust_it ? ca : "");
        completions = 0;
        body.clear();
        ASSERT_EQ(http->request(server.url("/tls")), Error::OK);
        ASSERT_TRUE(run_to_completion());
        EXPECT_EQ(result, c.expected) << http_result_name(result);
        EXPECT_EQ(body, c.expected == HttpResult::SUCCESS ? "secret" : "");
    }
}

TEST_F(HttpRequestTest, SilentServerTimesOutOnTheEngineClock) {
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse r;
        r.action = LoopbackResponse::Action::HOLD;
        return r;
    });
    http->set_timeout(0.5);
    ASSERT_EQ(http->request(server.url()), Error::OK);
    int frames = 0;
    while (completions == 0 && frames < 120) {
        tree->step_frame(); // 1/60 s of manual clock each
        ++frames;
    }
    EXPECT_EQ(result, HttpResult::TIMEOUT);
    EXPECT_GE(frames, 30) << "ended before its time";
    EXPECT_LE(frames, 32);
}

TEST_F(HttpRequestTest, CompletesWhileTheTreeIsPaused) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text("sent"); });
    tree->set_pause(true);
    ASSERT_EQ(http->request(server.url()), Error::OK);
    ASSERT_TRUE(run_to_completion());
    EXPECT_EQ(result, HttpResult::SUCCESS);
    EXPECT_EQ(body, "sent");
}

TEST_F(HttpRequestTest, HandlerMayFreeTheNode) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text("bye"); });
    auto free_it = [this](std::span<const Value>) {
        http->free();
        http = nullptr;
        return Value();
    };
    http->connect("request_completed", Callable::from_function(nullptr, free_it, "free"));
    ASSERT_EQ(http->request(server.url()), Error::OK);
    ASSERT_TRUE(run_to_completion());
    EXPECT_EQ(http, nullptr);
    tree->step_frames(2);
}

TEST_F(HttpRequestTest, BadRequestsAreRefusedBeforeAnythingIsSent) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text(""); });
    struct Case {
        const char* name;
        std::string url;
        Strings headers;
    };
    const Case cases[] = {
        {"ftp address", "ftp://127.0.0.1/file", {}},
        {"file address", "file:///etc/passwd", {}},
        {"no scheme", "127.0.0.1:80/", {}},
        {"space in the address", server.url("/a b"), {}},
        {"header with a line break", server.url(), {"X-A: 1\r\nX-Injected: 2"}},
        {"header without a name", server.url(), {": value"}},
        {"header without a colon", server.url(), {"just text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(http->request(c.url, c.headers), Error::ERR_INVALID_PARAMETER);
        EXPECT_EQ(http->get_http_client_status(), HTTPRequest::State::IDLE);
    }
    tree->step_frames(3);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(completions, 0);
}

// An address can be a secret (a webhook's token is its path): the log names scheme and host only.
TEST_F(HttpRequestTest, LogNamesOnlyTheSchemeAndHostOfAnAddress) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text(""); });
    const std::string port = std::to_string(server.port());
    struct Case {
        const char* name;
        std::string url;
        Strings headers;
        std::string logged;
    };
    const Case cases[] = {
        {"malformed header", "http://tester:SECRET@127.0.0.1:" + port + "/hooks/SECRET?t=SECRET#SECRET", {"SECRET"},
         "HTTP request to http://127.0.0.1 refused"},
        {"not http", "ftp://127.0.0.1/SECRET", {}, "ftp://127.0.0.1 is not"},
        {"space in the path", "https://Hooks.Example/a SECRET", {}, "https://Hooks.Example is not"},
        {"line break in the host", "https://ho\nst/SECRET", {}, "https://ho?st is not"},
        {"no scheme", "SECRET/hooks", {}, "(not an address) is not"},
        {"bracketed host", "gopher://[::1]:70/SECRET", {}, "gopher://[::1] is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(http->request(c.url, c.headers), Error::ERR_INVALID_PARAMETER);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_FALSE(log.contains("SECRET"));
    }
    ASSERT_EQ(http->request(server.url("/hooks/1/SECRET?wait=SECRET")), Error::OK);
    LogCapture log;
    EXPECT_EQ(http->request(server.url("/hooks/2/SECRET")), Error::ERR_BUSY);
    EXPECT_TRUE(log.contains("HTTP request to http://127.0.0.1 refused: another one is running"));
    EXPECT_FALSE(log.contains("SECRET"));
    EXPECT_FALSE(log.contains(port));
    ASSERT_TRUE(run_to_completion());
    EXPECT_FALSE(log.contains("SECRET"));
}

TEST_F(HttpRequestTest, OneRequestAtATimeAndNoneOutsideTheTree) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text("first"); });
    ASSERT_EQ(http->request(server.url("/1")), Error::OK);
    EXPECT_EQ(http->request(server.url("/2")), Error::ERR_BUSY);
    ASSERT_TRUE(run_to_completion());
    EXPECT_EQ(body, "first");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/1");

    auto* orphan = make<HTTPRequest>("Orphan");
    EXPECT_EQ(orphan->request(server.url()), Error::ERR_UNCONFIGURED);
    orphan->free();
}

TEST_F(HttpRequestTest, CancelledRequestNeverReports) {
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse r;
        r.action = LoopbackResponse::Action::HOLD;
        return r;
    });
    ASSERT_EQ(http->request(server.url()), Error::OK);
    tree->step_frames(2);
    http->cancel_request();
    EXPECT_EQ(http->get_http_client_status(), HTTPRequest::State::IDLE);
    EXPECT_EQ(http->get_result(), HttpResult::CANCELLED);
    tree->step_frames(5);
    EXPECT_EQ(completions, 0);
}

TEST_F(HttpRequestTest, RequestByNameTakesHeadersAsAnArray) {
    LoopbackHttpServer server([](const LoopbackRequest&) { return ok_text("ok"); });
    Value err = http->call("request", server.url("/named"), Array{"X-Named: 1"}, int(HttpMethod::POST), "a=1");
    ASSERT_EQ(err.to_int(), int64_t(Error::OK));
    ASSERT_TRUE(run_to_completion());
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("X-Named"), "1");
    EXPECT_EQ(requests[0].body, "a=1");
}

// ---------------------------------------------------------------- MultipartForm

TEST(MultipartForm, DefaultLayoutUsesCrlfAndEndsWithTheCloseDelimiter) {
    MultipartForm form("b0und");
    ASSERT_EQ(form.add_part({"Content-Disposition: form-data; name=\"a\""}, "one"), Error::OK);
    ASSERT_EQ(form.add_part({}, ""), Error::OK);
    EXPECT_EQ(form.build(), "--b0und\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\none\r\n"
                            "--b0und\r\n\r\n\r\n"
                            "--b0und--");
    EXPECT_EQ(form.content_type(), "multipart/form-data; boundary=b0und");
}

TEST(MultipartForm, RefusesWhatWouldBreakTheBody) {
    struct Case {
        const char* name;
        std::string boundary;
        Strings headers;
        std::string data;
        Error expected;
    };
    const Case cases[] = {
        {"data holds a delimiter line", "boundary", {}, "text\n--boundary\nmore", Error::ERR_INVALID_DATA},
        {"data starts with the delimiter", "boundary", {}, "--boundary--", Error::ERR_INVALID_DATA},
        {"delimiter inside a line is fine", "boundary", {}, "a --boundary b", Error::OK},
        {"header with a line break", "boundary", {"A: 1\nB: 2"}, "x", Error::ERR_INVALID_PARAMETER},
        {"empty boundary", "", {}, "x", Error::ERR_INVALID_PARAMETER},
        {"boundary with a quote", "a\"b", {}, "x", Error::ERR_INVALID_PARAMETER},
        {"boundary too long", std::string(71, 'a'), {}, "x", Error::ERR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultipartForm form(c.boundary, "\n");
        EXPECT_EQ(form.add_part(c.headers, c.data), c.expected);
        EXPECT_EQ(form.part_count(), c.expected == Error::OK ? 1u : 0u);
    }
}

TEST(MultipartForm, RefusedPartLeavesTheEarlierPartsAsTheyWere) {
    MultipartForm form("boundary", "\n");
    ASSERT_EQ(form.add_part({"A: 1"}, "first"), Error::OK);
    std::string before = form.build();
    EXPECT_EQ(form.add_part({}, "x\n--boundary"), Error::ERR_INVALID_DATA);
    EXPECT_EQ(form.build(), before);
}

} // namespace
} // namespace eng
