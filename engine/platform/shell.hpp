#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

// What a desktop helper call came to: an engine code and, when it is not OK, a sentence for a
// notice or a log.
struct ShellResult {
    Error error = Error::OK;
    std::string message;
    bool ok() const { return error == Error::OK; }
};

// A program started with an argument vector (never through a shell), its input and error
// output on /dev/null and, when asked, its standard output collected. Nothing here blocks
// except wait().
class Subprocess {
public:
    Subprocess() = default;
    ~Subprocess(); // closes the pipe; a child still running is left to run
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    // `program` is a path (find_program gives one). ERR_CANT_FORK when the system refuses.
    ShellResult start(const std::string& program, const std::vector<std::string>& args, bool capture_output,
                      bool own_process_group = false);
    // Collects output and notices the exit; true once the child has ended.
    bool poll();
    bool wait();
    // Asks it to end (SIGTERM); poll() or wait() still collects it.
    void terminate();

    bool is_running() const { return _pid > 0 && !_exited; }
    bool has_exited() const { return _exited; }
    pid_t get_pid() const { return _pid; }
    // The exit status, or -1 when a signal ended it.
    int get_exit_code() const { return _exit_code; }
    const std::string& get_output() const { return _output; }

private:
    void _read_output();
    void _close_pipe();

    pid_t _pid = -1;
    int _out_fd = -1;
    bool _exited = false;
    int _exit_code = -1;
    std::string _output;
};

// Desktop helpers: the system's URL opener and, through NativeFileDialog, a file-open dialog.
// Helper programs are looked up on PATH (or the search path set here for tests).
class Shell {
public:
    static Shell& get();

    // Colon-separated folders searched instead of $PATH; nullopt goes back to $PATH.
    void set_search_path(std::optional<std::string> folders);
    // The full path of an executable file named `name` on the search path, or "".
    std::string find_program(std::string_view name) const;

    // Opens an http, https, mailto or file address with xdg-open, the address being one argument
    // whatever it holds. ERR_INVALID_PARAMETER for any other address, ERR_UNAVAILABLE without
    // xdg-open. The opener is not waited for.
    ShellResult open_url(std::string_view url);

    // Collects helpers that have ended; with `wait`, waits for every one of them.
    void reap_helpers(bool wait);
    size_t running_helpers() const { return _helpers.size(); }
    // Hands over a child to be collected later.
    void adopt(std::unique_ptr<Subprocess> process);

private:
    Shell() = default;

    std::optional<std::string> _search_path;
    std::vector<std::unique_ptr<Subprocess>> _helpers;
};

// The desktop's own file-open dialog (zenity, else kdialog), run beside the game. popup() returns
// at once; the choice arrives as a signal from a later frame: `file_selected(path)` (or
// `files_selected(paths)` with select_multiple), `canceled`, or `dialog_failed(error, message)`
// when the tool broke down. It is moved on by the tree's frame hook, so a paused game still gets
// its answer. Leaving the tree, or being freed, closes it without an answer.
class NativeFileDialog : public Node {
    ENG_CLASS(NativeFileDialog, Node)
public:
    NativeFileDialog();
    ~NativeFileDialog() override;
    static void bind_members(ClassBinder<NativeFileDialog>& b);

    std::string title = "Open a File";
    std::string current_dir; // where it starts; empty: the tool's choice
    bool select_multiple = false;

    // "*.png *.jpg" with a description shown in the tool's filter list.
    void add_filter(const std::string& patterns, const std::string& description);
    void clear_filters() { _filters.clear(); }

    // ERR_UNAVAILABLE (no dialog tool), ERR_BUSY (one is open), ERR_UNCONFIGURED (outside the
    // tree) or ERR_CANT_FORK; the message says which.
    ShellResult popup();
    bool is_open() const { return _process != nullptr; }
    // Closes an open dialog without an answer.
    void close();
    // Blocks until the dialog's program has ended; its answer still comes on the next frame.
    void wait_until_closed();
    const std::string& get_tool() const { return _tool; }

    void _notification(int what) override;

private:
    Error _popup_bound();
    void _poll();
    void _hook_up(bool on);
    std::vector<std::string> _arguments_for(const std::string& tool) const;

    struct Filter {
        std::string patterns, description;
    };
    std::vector<Filter> _filters;
    std::unique_ptr<Subprocess> _process;
    std::string _tool;
    TreeHook _poll_hook;
};

} // namespace eng
