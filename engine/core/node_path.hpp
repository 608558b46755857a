/*
 * Stores a path already split into an absolute flag, node names and sub-names. The text is parsed
 * once, on construction; the accessors and comparisons then work on the parts, and str() rebuilds
 * the text.
 */
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/string_name.hpp"

namespace eng {

// "A/B/../C", "/root/Game", "%Unique/Child", "Sprite:frame" (a path with a property sub-name).
class NodePath {
public:
    NodePath() = default;
    // Not explicit, so a literal can be passed where a NodePath is expected. The pointer must not
    // be null, since string_view measures it.
    NodePath(const char* text) : NodePath(std::string_view(text)) {}
    NodePath(const std::string& text) : NodePath(std::string_view(text)) {}
    NodePath(std::string_view text);

    bool is_absolute() const { return _absolute; }
    // "/" is not empty: it has no names but is absolute.
    bool is_empty() const { return !_absolute && _names.empty() && _subnames.empty(); }
    const std::vector<StringName>& names() const { return _names; }
    const std::vector<StringName>& subnames() const { return _subnames; }
    size_t get_name_count() const { return _names.size(); }
    // No bounds check: i must be below get_name_count().
    const StringName& get_name(size_t i) const { return _names[i]; }
    size_t get_subname_count() const { return _subnames.size(); }
    const StringName& get_subname(size_t i) const { return _subnames[i]; }
    // The sub-names joined with ':' ("position:x").
    std::string get_concatenated_subnames() const;
    // The same path without its sub-names.
    NodePath get_as_node_path() const;

    std::string str() const;
    // Compares parts, not the source text, so "A//B/" equals "A/B".
    bool operator==(const NodePath& o) const {
        return _absolute == o._absolute && _names == o._names && _subnames == o._subnames;
    }
    bool operator!=(const NodePath& o) const { return !(*this == o); }

private:
    bool _absolute = false;
    std::vector<StringName> _names;
    std::vector<StringName> _subnames;
};

inline std::ostream& operator<<(std::ostream& out, const NodePath& p) { return out << p.str(); }

} // namespace eng
