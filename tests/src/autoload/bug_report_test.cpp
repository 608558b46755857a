/*
 * Checks how the bug report builds, posts and clears a report, with a local HTTP server in place
 * of the real one. The usual path is write_config(), which puts webhook.cfg in a temporary user
 * folder, then start(), which builds the tree with its autoloads, then setting the fields, send()
 * and wait_for_answer(). The configuration must be written before start(), unless the test calls
 * load_config() itself. Two small readers, read_code_block() and read_inert_text(), play the
 * receiving chat, so the tests judge what a reader would see and not which escape was chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/image.hpp"
#include "engine/io/json.hpp"
#include "engine/platform/http_client.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/bug_report.hpp"
#include "src/autoload/notification.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/loopback_http_server.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

std::string repeated(char c, int n) { return std::string(size_t(n), c); }

// Noise compresses badly, so its PNG stays about as large as its pixels.
eng::Ref<eng::Image> noise(int w, int h) {
    // Four bytes per pixel. The seed is fixed, so a given size yields the same image, and so the
    // same PNG length, on every run.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    uint32_t s = 12345;
    for (uint8_t& b : px) {
        s = s * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat quickly; the lowest
        // one merely alternates.
        b = uint8_t(s >> 24);
    }
    auto img = eng::Ref<eng::Image>::make();
    EXPECT_EQ(img->create_from_data(w, h, px), eng::Error::OK);
    return img;
}

// The UTF-8 bytes of the zero width space. It has no visible width, so it can split a run of
// backticks or stand before a first word without changing what the reader sees.
const std::string ZWSP = "\xE2\x80\x8B";

std::string without_zero_width_spaces(std::string s) {
    // Searches again from the start after each erase and stops when none is left. Every turn
    // removes three bytes, so it ends.
    for (size_t at; (at = s.find(ZWSP)) != std::string::npos;) s.erase(at, ZWSP.size());
    return s;
}

// How the chat reads a field that opens with a code fence: an optional language line, then the
// block's text up to the first closing fence, then whatever is left outside the block.
struct CodeBlock {
    bool closed = false;
    std::string language, text, after;
};
// Leaves closed false when the text does not open with a fence or the fence is never closed. For
// example, "```cpp\nx```" gives language "cpp", text "x" and nothing after, while "```\nx```" has
// an empty first line, so there is no language and the line break stays in the text.
CodeBlock read_code_block(const std::string& v) {
    CodeBlock b;
    if (v.rfind("```", 0) != 0) return b;
    size_t from = 3;
    const size_t line_end = v.find('\n', from);
    // The cast matters: isalnum is undefined for negative values, and UTF-8 bytes can be negative
    // as char. A zero width space at the start of a line is not made of language characters, so it
    // keeps a first line such as "python" from being taken as the language.
    auto language_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("+-.#_").find(c) != std::string_view::npos; };
    if (line_end != std::string::npos && line_end > from &&
        std::all_of(v.begin() + long(from), v.begin() + long(line_end), language_char)) {
        b.language = v.substr(from, line_end - from);
        from = line_end + 1;
    }
    // The first run of three backticks ends the block, wherever it came from. From "```a```b```"
    // the text is "a" and the rest, "b```", lands in after, which the tests require to be empty.
    const size_t close = v.find("```", from);
    if (close == std::string::npos) return b;
    b.closed = true;
    b.text = v.substr(from, close - from);
    b.after = v.substr(close + 3);
    return b;
}

// How the chat reads plain text: a backslash shows the next character as itself, and a bare
// markup character starts markup. What shows, or nothing when some markup is left bare.
std::optional<std::string> read_inert_text(const std::string& v) {
    // The at sign and the colon are in the set, so a bare mention or emoji name counts as markup
    // too. The backslash is left out because the loop handles it first.
    static constexpr std::string_view MARKUP = "`*_~|<>[]()#-+:@!";
    std::string out;
    // "tester\#1" reads as "tester#1", while a bare "tester#1" gives nothing. A backslash at the
    // very end has no character to protect, so that gives nothing as well.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\') {
            if (++i == v.size()) return std::nullopt;
            out += v[i];
        } else if (MARKUP.find(v[i]) != std::string_view::npos) {
            return std::nullopt;
        } else {
            out += v[i];
        }
    }
    return out;
}

class BugReportTest : public ::testing::Test {
protected:
    // The user folder and the clock are process-wide, so each test swaps in its own before any
    // node exists. set_clock() hands back the clock it replaces, and old_clock owns it until
    // TearDown.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        eng::set_user_data_dir(dir.str());
        old_clock = eng::set_clock(std::make_unique<eng::ManualClock>());
    }
    // The tree goes first, so its nodes are destroyed while the test's folder and clock are still
    // in place.
    void TearDown() override {
        tree.reset();
        eng::set_user_data_dir("");
        eng::set_clock(std::move(old_clock));
    }
    // Each call replaces the whole file. The stream is a temporary that closes at the end of the
    // statement, so the file is complete before anything loads it.
    void write_config(const std::string& url, bool tts = false) {
        std::ofstream(dir.file("webhook.cfg")) << "[webhook]\nurl = \"" << url << "\"\ntts = " << (tts ? "true" : "false")
                                               << "\n";
    }
    // The cast gives null both for a missing node and for one of another class. The assertion only
    // leaves this helper, not the calling test. One frame is stepped so the new nodes have started
    // before the test uses them.
    void start() {
        tree = std::make_unique<eng::SceneTree>();
        add_autoloads(*tree);
        form = dynamic_cast<BugReport*>(tree->get_root()->get_node_or_null("BugReport"));
        ASSERT_NE(form, nullptr);
        tree->step_frame();
    }
    void fill() {
        form->set_contact("tester#1");
        // Holds a quote, a line break and a backslash, which JSON must escape, and a mention,
        // which must stay readable without notifying anyone.
        form->set_message("The \"door\" @everyone\nfalls\\apart");
    }
    // The request is an internal child of the form, found by its type; null when the form has
    // none.
    eng::HTTPRequest* http() const {
        for (size_t i = 0; i < form->get_child_count(); ++i)
            if (auto* h = dynamic_cast<eng::HTTPRequest*>(form->get_child(int64_t(i)))) return h;
        return nullptr;
    }
    // The request runs on the tree's frame hook: step frames until it answers, waiting on its
    // sockets (not on a clock) in between.
    void wait_for_answer() {
        eng::HTTPRequest* request = http();
        ASSERT_NE(request, nullptr);
        // At most 500 rounds, so a server that never answers fails the assertion and does not
        // hang. is_sending() is asked again after the step because the answer may just have been
        // handled, and then there is nothing left to wait for.
        for (int i = 0; i < 500 && form->is_sending(); ++i) {
            tree->step_frame();
            if (form->is_sending()) request->wait_for_activity(20);
        }
        ASSERT_FALSE(form->is_sending());
    }
    // The payload part of a posted body.
    static std::string payload_of(const std::string& body) {
        // The blank line ends the part's headers and the payload starts right after it. The line
        // break before the next boundary belongs to the boundary, so the cut stops before it. JSON
        // strings cannot hold a raw line break, so typed text cannot end the search early.
        const std::string head = "Content-Type: application/json\r\n\r\n";
        const size_t from = body.find(head);
        if (from == std::string::npos) return {};
        const size_t end = body.find("\r\n--boundary", from);
        return body.substr(from + head.size(), end == std::string::npos ? std::string::npos : end - from - head.size());
    }
    std::string toast() const {
        auto* n = dynamic_cast<Notification*>(tree->get_root()->get_node_or_null("Notification"));
        return n ? n->get_label()->get_text() : std::string();
    }

    // Parentheses: braces would make one list of both tags.
    test::FeatureTags tags = test::FeatureTags({"debug"}, {"release"});
    eng::TempDir dir{"qv_bug_report_test"};
    std::unique_ptr<eng::Clock> old_clock;
    std::unique_ptr<eng::SceneTree> tree;
    // Borrowed from the tree, so it dangles once the tree is reset; start() fetches it again.
    BugReport* form = nullptr;
};

// The same limits as in the form's own test, here set through the class without any typing:
// contact 1 to 100, message 5 to 700.
TEST_F(BugReportTest, SendIsEnabledOnlyWithinTheLengthBounds) {
    start();
    struct Case {
        int contact, message;
        bool enabled;
    };
    const Case cases[] = {{1, 4, false}, {1, 5, true}, {100, 700, true}, {1, 701, false},
                          {0, 50, false}, {101, 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contact << " / " << c.message);
        form->set_contact(repeated('c', c.contact));
        form->set_message(repeated('m', c.message));
        EXPECT_EQ(form->is_send_enabled(), c.enabled);
    }
    form->set_message("ñññññ"); // five characters, ten bytes
    // 700 minus five characters. Counting bytes would give (690).
    EXPECT_EQ(form->char_limit_text(), "(695)");
}

// The payload is only built here, never posted, so nothing has to listen at this address. The tts
// flag is set to true in the file to show that it travels from there into the payload.
TEST_F(BugReportTest, PayloadEscapesTheMessageAndSilencesMentions) {
    write_config("http://127.0.0.1:1/", true);
    start();
    fill();
    eng::Value v;
    ASSERT_EQ(eng::parse_json(form->build_payload(false), v), eng::Error::OK);
    eng::Dictionary p = v.to_dictionary();
    EXPECT_EQ(p.get("username").to_string(), "Dozaror Evadod:");
    EXPECT_TRUE(p.get("tts").to_bool());
    // An empty parse list tells the service to notify nobody, although the text of the mention
    // stays in the message.
    EXPECT_TRUE(p.get("allowed_mentions").to_dictionary().get("parse").to_array().raw().empty());
    eng::Dictionary embed = p.get("embeds").to_array().raw().at(0).to_dictionary();
    EXPECT_EQ(embed.get("color").to_int(), 15935762);
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test.
    EXPECT_EQ(embed.get("title").to_string().rfind("Bug Report - ", 0), 0u);
    EXPECT_FALSE(embed.has("image"));
    const auto& fields = embed.get("fields").to_array().raw();
    ASSERT_EQ(fields.size(), 3u);
    const CodeBlock block = read_code_block(fields[0].to_dictionary().get("value").to_string());
    EXPECT_TRUE(block.closed);
    EXPECT_EQ(without_zero_width_spaces(block.text), "The \"door\" @everyone\nfalls\\apart");
    EXPECT_EQ(block.after, "");
    EXPECT_EQ(fields[1].to_dictionary().get("value").to_string(), "tester\\#1");
    const std::string device = fields[2].to_dictionary().get("value").to_string();
    EXPECT_NE(device.find("**" + eng::OS::get().get_unique_id() + "**"), std::string::npos);

    // The same form again with another type and an image. The attachment link must use the file
    // name that build_body() gives the image part, or the embed would point at nothing.
    form->set_type(1);
    ASSERT_EQ(eng::parse_json(form->build_payload(true), v), eng::Error::OK);
    embed = v.to_dictionary().get("embeds").to_array().raw().at(0).to_dictionary();
    EXPECT_EQ(embed.get("color").to_int(), 2926009);
    EXPECT_EQ(embed.get("image").to_dictionary().get("url").to_string(), "attachment://screenshot0.png");
}

// Whatever a tester types arrives inert: the message stays inside its code block and shows as
// typed, and the contact line shows as typed with no markup read into it.
TEST_F(BugReportTest, TypedMarkupArrivesInertInThePostedPayload) {
    // The server comes first because its address goes into the configuration that start() loads.
    eng::test::LoopbackHttpServer server([](const eng::test::LoopbackRequest&) { return eng::test::LoopbackResponse(); });
    write_config(server.url("/hook"));
    start();
    struct Case {
        const char* message;
        const char* contact;
    };
    // Each row tries another way out of the block or the contact line. The tick at the end is the
    // subtle one: joined to the closing fence it makes four in a row, the reader takes the first
    // three, and the text loses its tick while one is left over after the block.
    const Case cases[] = {
        {"```\n**bold** <@&42> _u_ ~~s~~ ||x||\n```\n# out", "*tester* <@123> <#9>"},
        {"python\nprint('the first line is no language')", "`x` ~~gone~~ ||spoiler||"},
        {"ends in a tick`", "# Heading"},
        {"`one` ``two`` ```three``` ````four````", "[link](https://evil.example) \\*"},
        {"> quoted\n- listed\n1. numbered", "> quote, - list, :emoji:, ![img](x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        form->set_contact(c.contact);
        form->set_message(c.message);
        ASSERT_TRUE(form->send());
        wait_for_answer();
        const auto requests = server.requests();
        // The server keeps every request it received, so the last one belongs to this case. The
        // count after the loop shows that each case posted exactly once.
        ASSERT_FALSE(requests.empty());
        eng::Value v;
        ASSERT_EQ(eng::parse_json(payload_of(requests.back().body), v), eng::Error::OK);
        const auto& fields = v.to_dictionary().get("embeds").to_array().raw().at(0).to_dictionary().get("fields").to_array().raw();
        ASSERT_EQ(fields.size(), 3u);
        const CodeBlock block = read_code_block(fields[0].to_dictionary().get("value").to_string());
        EXPECT_TRUE(block.closed);
        EXPECT_EQ(block.language, "");
        EXPECT_EQ(without_zero_width_spaces(block.text), c.message);
        EXPECT_EQ(block.after, "") << "typed text left the block";
        const std::optional<std::string> contact = read_inert_text(fields[1].to_dictionary().get("value").to_string());
        // No value means some markup character arrived bare, and the message prints the field as
        // it was sent.
        ASSERT_TRUE(contact.has_value()) << fields[1].to_dictionary().get("value").to_string();
        EXPECT_EQ(*contact, c.contact);
    }
    EXPECT_EQ(server.requests().size(), std::size(cases));
}

TEST_F(BugReportTest, ImagePartCarriesTheRawPngBytes) {
    start();
    // The zero byte would cut short a body built as a C string, and 0xff is not valid UTF-8, so
    // the bytes have to pass through uncounted as text and unchanged.
    const std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0x00, 0xff};
    const std::string body = form->build_body("{}", png);
    const std::string expected =
        "--boundary\r\nContent-Disposition: form-data; name=\"payload_json\"\r\nContent-Type: application/json\r\n\r\n{}\r\n"
        "--boundary\r\nContent-Type: image/png; name=\"files[0]\"\r\n"
        "Content-Disposition: attachment; filename=\"screenshot0.png\"\r\nX-Attachment-Id: f_ljiz6nfz0\r\n"
        "Content-ID: <f_ljiz6nfz0>\r\n\r\n" +
        std::string(png.begin(), png.end()) + "\r\n--boundary--";
    EXPECT_EQ(body, expected);
}

// Halving both sides leaves a quarter of the pixels. Noise hardly compresses, so a quarter of the
// data fits a limit of one third after a single step, from 256 to 128. The image passed in is
// itself resized, which is why its width and height are read afterwards.
TEST_F(BugReportTest, PngIsHalvedUntilItFits) {
    auto img = noise(256, 256);
    const size_t full = img->save_png_to_buffer().size();
    // Guards the sizes above: had the noise compressed well, the limit would prove little.
    ASSERT_GT(full, 100000u);
    const std::vector<uint8_t> png = BugReport::png_that_fits(*img, full / 3);
    EXPECT_LE(png.size(), full / 3);
    EXPECT_EQ(img->width(), 128);
    EXPECT_EQ(img->height(), 128);

    auto small = noise(16, 16);
    EXPECT_FALSE(BugReport::png_that_fits(*small, 1 << 20).empty());
    EXPECT_EQ(small->width(), 16); // already small enough: untouched
}

// Every status gets a fresh server and a fresh tree. With 200 and 204 the message is cleared; with
// 404 and 500 it stays for another try.
TEST_F(BugReportTest, ReportIsPostedAsTheExactMultipartBody) {
    for (int status : {200, 204, 500, 404}) {
        SCOPED_TRACE(status);
        eng::test::LoopbackHttpServer server([status](const eng::test::LoopbackRequest&) {
            eng::test::LoopbackResponse r;
            r.status = status;
            return r;
        });
        write_config(server.url("/hook"));
        start();
        fill();
        // Taken before send(), because a successful answer clears the message it is built from.
        // The posted payload must match this one byte for byte.
        const std::string payload = form->build_payload(false);
        ASSERT_TRUE(form->send());
        EXPECT_FALSE(form->send()); // one report at a time
        wait_for_answer();

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, "/hook");
        EXPECT_EQ(requests[0].header("Content-type"), "multipart/form-data; boundary=boundary");
        EXPECT_EQ(requests[0].body, "--boundary\r\nContent-Disposition: form-data; name=\"payload_json\"\r\n"
                                    "Content-Type: application/json\r\n\r\n" +
                                        payload + "\r\n--boundary--");
        if (status == 200 || status == 204) {
            EXPECT_EQ(toast(), "Message Sended!");
            EXPECT_EQ(form->get_message(), "");
            EXPECT_FALSE(form->is_send_enabled());
        } else {
            EXPECT_EQ(toast(), "Error with send: result:0, response:" + std::to_string(status));
            EXPECT_NE(form->get_message(), ""); // nothing typed is lost
        }
        // Ends this round's tree before its server goes out of scope. start() would otherwise
        // build the next tree while the old one still existed.
        tree.reset();
    }
}

TEST_F(BugReportTest, WebhookIsReadOnlyFromTheUserFolder) {
    start();
    EXPECT_FALSE(form->has_webhook()); // no file yet
    EXPECT_FALSE(form->load_config("res://webhook.cfg"));
    write_config("http://127.0.0.1:9/hook");
    EXPECT_TRUE(form->load_config());
    EXPECT_TRUE(form->has_webhook());
    // A number where the text should be. The load fails and also drops the address loaded before,
    // so no report goes to an outdated one.
    std::ofstream(dir.file("webhook.cfg")) << "[webhook]\nurl = 12\n";
    EXPECT_FALSE(form->load_config());
    EXPECT_FALSE(form->has_webhook());
}

} // namespace
} // namespace qv
