/*
 * Sends each message to stderr and to registered sinks, using one shared state created on first
 * use. The echo level filters stderr only, so sinks receive debug lines even when nothing is
 * printed. LogCapture is a sink tied to an object's lifetime.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

struct LogState {
    LogLevel echo = LogLevel::Warning;
    std::vector<std::pair<int, LogSink>> sinks;
    int next_id = 1;

    LogState() {
        const char* env = std::getenv("QV_LOG");
        // The variable is read once, when the state is built; an unrecognised value keeps Warning,
        // and set_log_echo_level can override it later.
        if (env && std::strcmp(env, "debug") == 0) echo = LogLevel::Debug;
        else if (env && std::strcmp(env, "info") == 0) echo = LogLevel::Info;
        else if (env && std::strcmp(env, "error") == 0) echo = LogLevel::Error;
    }
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "";
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "WARNING: ";
    case LogLevel::Error: return "ERROR: ";
    }
    return "";
}

} // namespace

void log(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (level >= s.echo) {
        std::string line = prefix(level);
        line.append(text);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (s.sinks.empty()) return;
    LogRecord record{level, std::string(text)};
    // A sink may remove itself while we walk the list.
    auto sinks = s.sinks;
    // Walking the copy means a sink added during the walk first sees the next message.
    for (auto& [id, sink] : sinks) sink(record);
}

void set_log_echo_level(LogLevel min_level) { state().echo = min_level; }

int add_log_sink(LogSink sink) {
    LogState& s = state();
    // Ids only count up from 1, so a removed sink's id is not handed out again.
    int id = s.next_id++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void remove_log_sink(int id) {
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->first == id) {
            sinks.erase(it);
            return;
        }
    }
}

LogCapture::LogCapture() {
    // The lambda holds this, so the object must stay at its address until the destructor removes
    // the sink.
    _sink = add_log_sink([this](const LogRecord& r) { _records.push_back(r); });
}

LogCapture::~LogCapture() { remove_log_sink(_sink); }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

size_t LogCapture::count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& r : _records)
        if (r.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace eng
