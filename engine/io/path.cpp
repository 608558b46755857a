#include "engine/io/path.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"

namespace eng {
namespace {

constexpr std::string_view RES_ROOT = "res://";
constexpr std::string_view USER_ROOT = "user://";

bool is_sep(char c) { return c == '/' || c == '\\'; }

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// Length of a "scheme://" prefix, or 0. Backslashes count, so "res:\\x" is still rooted.
size_t scheme_length(std::string_view path) {
    size_t colon = path.find(':');
    if (colon == 0 || colon == std::string_view::npos) return 0;
    if (path.size() < colon + 3 || !is_sep(path[colon + 1]) || !is_sep(path[colon + 2])) return 0;
    for (size_t i = 0; i < colon; ++i) {
        if (!is_scheme_char(path[i])) return 0;
    }
    return colon + 3;
}

size_t last_sep(std::string_view s) {
    // Counts one above the index looked at, since an unsigned index could not go below 0 to end
    // the loop.
    for (size_t i = s.size(); i > 0; --i) {
        if (is_sep(s[i - 1])) return i - 1;
    }
    return std::string_view::npos;
}

// Every part non-empty and neither "." nor "..", with '/' the only separator: normalizing would
// give the same text back. Most paths arrive like that.
bool is_plain(std::string_view rest) {
    size_t start = 0;
    // Runs one step past the end so that the last part is checked like those before it.
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != '/') {
            if (rest[i] == '\\') return false;
            continue;
        }
        const std::string_view part = rest.substr(start, i - start);
        if ((part.empty() && !rest.empty()) || part == "." || part == "..") return false;
        start = i + 1;
    }
    return true;
}

} // namespace

bool normalize_path(std::string_view in, std::string& out) {
    // C file functions end a name at a NUL, so they would open a shorter path than the one checked
    // here.
    if (in.find('\0') != std::string_view::npos) return false;

    std::string_view root;
    std::string_view rest = in;
    size_t scheme = scheme_length(in);
    if (scheme > 0) {
        std::string_view name = in.substr(0, scheme - 3);
        if (name == "res") root = RES_ROOT;
        else if (name == "user") root = USER_ROOT;
        else return false;
        rest = in.substr(scheme);
    } else {
        if (!rest.empty() && is_sep(rest[0])) return false;
        // "C:/x" is absolute elsewhere, and "res:/x" is a root written wrong: neither is a
        // harmless relative name.
        size_t first_end = 0;
        while (first_end < rest.size() && !is_sep(rest[first_end])) ++first_end;
        if (first_end > 0 && rest[first_end - 1] == ':') return false;
    }

    if (is_plain(rest)) {
        // `rest` still views `in` while `out` is rewritten, so `in` must not be a view of `out`.
        out.reserve(RES_ROOT.size() + rest.size()); // room for the root a resource path gets next
        out.assign(root);
        out.append(rest);
        return true;
    }
    // Used as a stack: "a/b/../c" pushes a and b, drops b, pushes c and gives "a/c".
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < rest.size()) {
        size_t j = i;
        while (j < rest.size() && !is_sep(rest[j])) ++j;
        std::string_view part = rest.substr(i, j - i);
        if (part == "..") {
            // Checked at each step, so "a/../../a" is refused although it ends as deep as it
            // began.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }

    // The root brings its own slashes, so separators go between parts and none trails.
    std::string result(root);
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) result.push_back('/');
        result.append(parts[k]);
    }
    out = std::move(result);
    return true;
}

std::string path_join(std::string_view a, std::string_view b) {
    while (!b.empty() && is_sep(b.front())) b.remove_prefix(1);
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string result(a);
    if (!is_sep(result.back())) result.push_back('/');
    result.append(b);
    return result;
}

// A path that ends in a separator, or is a bare root, gives an empty name.
std::string get_file(std::string_view path) {
    std::string_view rest = path.substr(scheme_length(path));
    size_t sep = last_sep(rest);
    return std::string(sep == std::string_view::npos ? rest : rest.substr(sep + 1));
}

std::string get_base_dir(std::string_view path) {
    size_t scheme = scheme_length(path);
    std::string_view root = path.substr(0, scheme);
    std::string_view rest = path.substr(scheme);
    size_t sep = last_sep(rest);
    if (sep == std::string_view::npos) return std::string(root);
    if (sep == 0) return std::string(root) + std::string(rest.substr(0, 1));
    return std::string(root) + std::string(rest.substr(0, sep));
}

// Searches the file name alone, so the dot in "a.d/b" starts no extension.
std::string get_extension(std::string_view path) {
    std::string file = get_file(path);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return file.substr(dot + 1);
}

std::string get_basename(std::string_view path) {
    std::string file = get_file(path);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::string(path);
    return std::string(path.substr(0, path.size() - (file.size() - dot)));
}

bool is_res_path(std::string_view path) { return path.starts_with(RES_ROOT); }

bool is_user_path(std::string_view path) { return path.starts_with(USER_ROOT); }

bool validate_resource_path(std::string_view in, std::string& out) {
    std::string normal;
    // Needs its own test, because normalize_path accepts empty text.
    if (in.empty()) {
        log_debug("refused an empty resource path");
        return false;
    }
    if (!normalize_path(in, normal)) {
        log_debug(cat("refused resource path '", in, "': absolute, escaping or malformed"));
        return false;
    }
    if (is_user_path(normal)) {
        log_debug(cat("refused resource path '", in, "': user data is not a resource"));
        return false;
    }
    if (!is_res_path(normal)) normal.insert(0, RES_ROOT);
    out = std::move(normal);
    return true;
}

// The result views the caller's text and must not outlive it.
std::string_view strip_root(std::string_view path) {
    if (is_res_path(path)) return path.substr(RES_ROOT.size());
    if (is_user_path(path)) return path.substr(USER_ROOT.size());
    return path;
}

} // namespace eng
