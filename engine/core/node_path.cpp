/*
 * Splits a text path into node names and sub-names, and joins them back into text. The first colon
 * ends the node part, so a slash after it belongs to a sub-name. Empty parts are dropped on the
 * way in.
 */
#include "engine/core/node_path.hpp"

namespace eng {

NodePath::NodePath(std::string_view text) {
    if (text.empty()) return;
    size_t colon = text.find(':');
    std::string_view path = text.substr(0, colon);
    if (colon != std::string_view::npos) {
        std::string_view rest = text.substr(colon + 1);
        while (true) {
            size_t next = rest.find(':');
            std::string_view part = rest.substr(0, next);
            if (!part.empty()) _subnames.emplace_back(part);
            if (next == std::string_view::npos) break;
            rest = rest.substr(next + 1);
        }
    }
    // "/root/Game:a:b" becomes absolute with names root and Game and sub-names a and b; "/" alone
    // is absolute with no names.
    if (!path.empty() && path.front() == '/') {
        _absolute = true;
        path.remove_prefix(1);
    }
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // "A//B" and a trailing slash name nothing extra.
        if (!part.empty()) _names.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
}

std::string NodePath::get_concatenated_subnames() const {
    std::string out;
    for (size_t i = 0; i < _subnames.size(); ++i) {
        if (i) out.push_back(':');
        out += _subnames[i].str();
    }
    return out;
}

NodePath NodePath::get_as_node_path() const {
    NodePath p = *this;
    p._subnames.clear();
    return p;
}

std::string NodePath::str() const {
    std::string out;
    if (_absolute) out.push_back('/');
    for (size_t i = 0; i < _names.size(); ++i) {
        if (i) out.push_back('/');
        out += _names[i].str();
    }
    // Each sub-name brings its own colon, so a path made only of sub-names prints as ":position:x"
    // and parses back the same.
    for (const auto& s : _subnames) {
        out.push_back(':');
        out += s.str();
    }
    return out;
}

} // namespace eng
