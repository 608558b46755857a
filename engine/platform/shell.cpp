/*
 * Runs desktop helper programs as child processes beside the game, and builds URL opening and a
 * file-open dialog on top of them. A helper is found in the search folders, spawned with its
 * arguments, then polled until it has exited and been collected; for a dialog, the captured output
 * and exit code become a signal. The dialog polls from the scene tree's idle hook while it is in
 * the tree, and the same hook reaps the helpers held by the shared Shell. When a dialog closes
 * early, its child passes to Shell, so that it is still collected afterwards.
 */
#include "engine/platform/shell.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"

extern char** environ;

namespace eng {

ENG_REGISTER_CLASS(NativeFileDialog);

namespace {

constexpr size_t MAX_OUTPUT_BYTES = 64 * 1024; // a dialog prints paths, not novels
constexpr const char* URL_OPENER = "xdg-open";
constexpr const char* DIALOG_TOOLS[] = {"zenity", "kdialog"};
// zenity and kdialog both answer "cancelled" with status 1.
constexpr int DIALOG_CANCELLED = 1;

std::string lower_scheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "";
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool has_control_char(std::string_view s) {
    for (char c : s) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and count
        // as below 0x20.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

bool is_executable_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Carriage returns at line ends and blank lines are dropped: "a\r\n\nb" gives "a" and "b", and
// output holding a single newline gives no entries.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------- Subprocess

Subprocess::~Subprocess() { _close_pipe(); }

void Subprocess::_close_pipe() {
    if (_out_fd >= 0) ::close(_out_fd);
    _out_fd = -1;
}

ShellResult Subprocess::start(const std::string& program, const std::vector<std::string>& args, bool capture_output,
                              bool own_process_group) {
    // An object can be used again once its child has been collected; until then a restart would
    // lose the pid and leave that child unreaped.
    if (_pid > 0 && !_exited) return {Error::ERR_BUSY, "a program is already running here"};
    _pid = -1;
    _exited = false;
    _exit_code = -1;
    _output.clear();
    _close_pipe();

    int pipe_fds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile; the dup2 action
    // below gives this child a copy on descriptor 1 without that flag.
    if (capture_output && ::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return {Error::ERR_CANT_FORK, cat("no pipe for ", program, ": ", std::strerror(errno))};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (capture_output)
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    // The child starts with default signal handling and nothing blocked, whatever the game set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A browser started through the opener should not die with the game's terminal.
    if (own_process_group) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, flags);

    std::vector<char*> argv;
    // argv borrows the strings' buffers, so program and args must outlive the spawn call; the list
    // has to end in a null pointer.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent drops its write end whether or not the spawn worked: while it stayed open, read()
    // would never report end of file.
    if (capture_output) ::close(pipe_fds[1]);
    if (rc != 0) {
        if (capture_output) ::close(pipe_fds[0]);
        return {Error::ERR_CANT_FORK, cat("could not start ", program, ": ", std::strerror(rc))};
    }
    _pid = pid;
    if (capture_output) {
        // Non-blocking reads let poll() return at once when the child has printed nothing yet.
        _out_fd = pipe_fds[0];
        ::fcntl(_out_fd, F_SETFL, ::fcntl(_out_fd, F_GETFL) | O_NONBLOCK);
    }
    return {};
}

void Subprocess::_read_output() {
    if (_out_fd < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(_out_fd, buffer, sizeof buffer);
        if (n > 0) {
            // Past the limit, bytes are still read but thrown away, so that the pipe keeps
            // emptying. With 65000 bytes held and 4096 read, room is 65536 - 65000 = 536 and the
            // other 3560 are dropped.
            size_t room = MAX_OUTPUT_BYTES - std::min(MAX_OUTPUT_BYTES, _output.size());
            _output.append(buffer, std::min(size_t(n), room));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) _close_pipe(); // every writer is gone
        return;                    // EAGAIN: nothing more for now
    }
}

bool Subprocess::poll() {
    if (_pid <= 0) return true;
    if (_exited) return true;
    _read_output();
    int status = 0;
    pid_t r = ::waitpid(_pid, &status, WNOHANG);
    // Zero means still running. A negative result, such as no such child, also counts as an end,
    // with the exit code left at -1.
    if (r == 0) return false;
    _exited = true;
    if (r == _pid && WIFEXITED(status)) _exit_code = WEXITSTATUS(status);
    // What the child wrote between the first read and its exit is still in the pipe, so it is read
    // once more before closing.
    _read_output();
    _close_pipe();
    return true;
}

bool Subprocess::wait() {
    if (_pid <= 0 || _exited) return true;
    int status = 0;
    pid_t r;
    do {
        _read_output();
        r = ::waitpid(_pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    _exited = true;
    if (r == _pid && WIFEXITED(status)) _exit_code = WEXITSTATUS(status);
    _read_output();
    _close_pipe();
    return true;
}

void Subprocess::terminate() {
    // A child that has ended but is not yet collected keeps its pid, so the signal cannot reach an
    // unrelated process that took over the number.
    if (is_running()) ::kill(_pid, SIGTERM);
}

// ---------------------------------------------------------------- Shell

Shell& Shell::get() {
    static Shell shell;
    return shell;
}

void Shell::set_search_path(std::optional<std::string> folders) { _search_path = std::move(folders); }

std::string Shell::find_program(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos) return "";
    std::string path;
    if (_search_path)
        path = *_search_path;
    else if (const char* env = std::getenv("PATH"))
        path = env;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string folder = path.substr(start, end - start);
        // An empty entry means the working folder; we never run programs from there.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = folder + "/" + std::string(name);
            if (is_executable_file(candidate)) return candidate;
        }
        start = end + 1;
    }
    return "";
}

ShellResult Shell::open_url(std::string_view url) {
    // Collects openers that have ended since the last call, so they do not pile up as zombies in a
    // game with no dialog in the tree.
    reap_helpers(false);
    std::string scheme = lower_scheme(url);
    // The accepted schemes also mean that the argument begins with a letter, so the opener cannot
    // take it for an option.
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "file") {
        log_debug(cat("refused to open '", url, "': not an http, https, mailto or file address"));
        return {Error::ERR_INVALID_PARAMETER, "only http, https, mailto and file addresses can be opened"};
    }
    // "mailto:" has 7 characters and its scheme 6, so 7 <= 7 refuses it; one more character
    // passes.
    if (has_control_char(url) || url.size() <= scheme.size() + 1) {
        log_debug("refused to open an address with control characters or nothing after its scheme");
        return {Error::ERR_INVALID_PARAMETER, "the address is malformed"};
    }
    std::string opener = find_program(URL_OPENER);
    if (opener.empty()) {
        log_debug("cannot open addresses: xdg-open is not installed");
        return {Error::ERR_UNAVAILABLE, "opening addresses is not available: xdg-open was not found"};
    }
    auto process = std::make_unique<Subprocess>();
    ShellResult r = process->start(opener, {std::string(url)}, false, true);
    if (!r.ok()) {
        log_debug(r.message);
        return r;
    }
    _helpers.push_back(std::move(process));
    return {};
}

void Shell::reap_helpers(bool wait) {
    // wait() and poll() both answer true once the child is collected, and that is what removes it
    // from the list.
    std::erase_if(_helpers, [wait](const std::unique_ptr<Subprocess>& p) { return wait ? p->wait() : p->poll(); });
}

void Shell::adopt(std::unique_ptr<Subprocess> process) {
    if (process && !process->poll()) _helpers.push_back(std::move(process));
}

// ---------------------------------------------------------------- NativeFileDialog

NativeFileDialog::NativeFileDialog() = default;

NativeFileDialog::~NativeFileDialog() {
    // The hook's callback holds a raw pointer to this node, so it goes first.
    _hook_up(false);
    close();
}

void NativeFileDialog::bind_members(ClassBinder<NativeFileDialog>& b) {
    b.property("title", &NativeFileDialog::title);
    b.property("current_dir", &NativeFileDialog::current_dir);
    b.property("select_multiple", &NativeFileDialog::select_multiple);
    b.method("add_filter", &NativeFileDialog::add_filter);
    b.method("clear_filters", &NativeFileDialog::clear_filters);
    b.method("popup", &NativeFileDialog::_popup_bound);
    b.method("close", &NativeFileDialog::close);
    b.method("is_open", &NativeFileDialog::is_open);
    b.signal("file_selected", {"path"});
    b.signal("files_selected", {"paths"});
    b.signal("canceled");
    b.signal("dialog_failed", {"error", "message"});
}

void NativeFileDialog::add_filter(const std::string& patterns, const std::string& description) {
    _filters.push_back({patterns, description});
}

std::vector<std::string> NativeFileDialog::_arguments_for(const std::string& tool) const {
    std::vector<std::string> args;
    std::string start_dir = current_dir;
    // The trailing slash tells the tool that this is a folder to start in, not a file to
    // preselect: "/data/art" becomes "/data/art/".
    if (!start_dir.empty() && start_dir.back() != '/') start_dir.push_back('/');
    if (tool == "zenity") {
        args = {"--file-selection", "--title=" + title};
        if (!start_dir.empty()) args.push_back("--filename=" + start_dir);
        for (const Filter& f : _filters) {
            std::string label = f.description.empty() ? f.patterns : f.description;
            args.push_back("--file-filter=" + label + " | " + f.patterns);
        }
        if (select_multiple) {
            args.push_back("--multiple");
            // One path per line, as split_lines() expects; zenity would otherwise join them with
            // "|".
            args.push_back("--separator=\n");
        }
    } else {
        // kdialog takes the start folder and the filter by position, so a folder must be given
        // before a filter can be; "." is the working folder.
        args = {"--title", title, "--getopenfilename", start_dir.empty() ? "." : start_dir};
        std::string filter;
        for (const Filter& f : _filters) {
            if (!filter.empty()) filter.push_back('\n');
            filter += f.patterns + "|" + (f.description.empty() ? f.patterns : f.description);
        }
        if (!filter.empty()) args.push_back(filter);
        if (select_multiple) {
            args.push_back("--multiple");
            args.push_back("--separate-output");
        }
    }
    return args;
}

ShellResult NativeFileDialog::popup() {
    if (is_open()) return {Error::ERR_BUSY, "a file dialog is already open"};
    // Outside the tree no idle hook is attached, so the answer would not be picked up.
    if (!is_inside_tree()) return {Error::ERR_UNCONFIGURED, "the file dialog is not in the tree"};
    std::string program;
    for (const char* tool : DIALOG_TOOLS) {
        program = Shell::get().find_program(tool);
        if (!program.empty()) {
            _tool = tool;
            break;
        }
    }
    if (program.empty()) {
        log_debug("no native file dialog: neither zenity nor kdialog is installed");
        return {Error::ERR_UNAVAILABLE, "the file dialog is not available: neither zenity nor kdialog was found"};
    }
    auto process = std::make_unique<Subprocess>();
    ShellResult r = process->start(program, _arguments_for(_tool), true);
    if (!r.ok()) {
        log_debug(r.message);
        return r;
    }
    // _process is set only after a successful start, so a failed popup() leaves is_open() false
    // and can be tried again.
    _process = std::move(process);
    return {};
}

Error NativeFileDialog::_popup_bound() { return popup().error; }

void NativeFileDialog::close() {
    if (!_process) return;
    _process->terminate();
    // After SIGTERM the child still needs collecting; adopt() takes it over and leaves _process
    // null, which makes is_open() false at once.
    Shell::get().adopt(std::move(_process));
}

void NativeFileDialog::wait_until_closed() {
    if (_process) _process->wait();
}

void NativeFileDialog::_hook_up(bool on) {
    if (on) _poll_hook.attach(get_tree(), SceneTree::Hook::IDLE, [this](double) { _poll(); });
    else _poll_hook.reset();
}

void NativeFileDialog::_notification(int what) {
    Node::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE)
        _hook_up(true);
    else if (what == NOTIFICATION_EXIT_TREE) {
        _hook_up(false);
        close(); // nobody would hear its answer
    }
}

void NativeFileDialog::_poll() {
    Shell::get().reap_helpers(false);
    if (!_process || !_process->poll()) return;
    // Taking the process out first makes is_open() false before any signal goes out, so a handler
    // can call popup() again straight away.
    std::unique_ptr<Subprocess> done = std::move(_process);
    int code = done->get_exit_code();
    std::vector<std::string> paths = split_lines(done->get_output());
    // Handlers may free this node: each branch emits last.
    if (code == 0 && !paths.empty()) {
        if (select_multiple) {
            Array list;
            for (const std::string& p : paths) list.push_back(Value(p));
            emit_signal("files_selected", list);
        } else {
            emit_signal("file_selected", Value(paths.front()));
        }
    } else if (code == 0 || code == DIALOG_CANCELLED) {
        emit_signal("canceled");
    } else {
        // A child ended by a signal has code -1 and lands here, as does any status from 2 up.
        std::string message = cat("the file dialog (", _tool, ") failed with status ", code);
        log_debug(message);
        emit_signal("dialog_failed", int64_t(Error::FAILED), Value(message));
    }
}

} // namespace eng
