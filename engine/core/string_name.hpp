#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace eng {

// An interned string: equal names share one entry, so comparing and hashing cost a pointer.
// Interned entries live until exit; names come from code and content, not from players.
class StringName {
public:
    StringName();
    StringName(const char* text) : StringName(std::string_view(text)) {}
    StringName(const std::string& text) : StringName(std::string_view(text)) {}
    StringName(std::string_view text);

    const std::string& str() const { return *_entry; }
    const char* c_str() const { return _entry->c_str(); }
    bool empty() const { return _entry->empty(); }
    operator const std::string&() const { return *_entry; }

    bool operator==(const StringName& o) const { return _entry == o._entry; }
    bool operator!=(const StringName& o) const { return _entry != o._entry; }
    // Alphabetical, so ordered containers of names print sensibly.
    bool operator<(const StringName& o) const { return *_entry < *o._entry; }

    size_t hash() const { return std::hash<const void*>()(_entry); }

    // Hidden friends: found only when a StringName takes part, so they never make comparisons
    // between plain texts ambiguous.
    friend bool operator==(const StringName& a, std::string_view b) { return std::string_view(*a._entry) == b; }
    friend bool operator==(const StringName& a, const char* b) { return std::string_view(*a._entry) == b; }

private:
    const std::string* _entry;
};

inline std::ostream& operator<<(std::ostream& out, const StringName& n) { return out << n.str(); }

// A name spelled out in the code, looked up the first time its line runs rather than each time:
// for the signals every node and control emits.
#define ENG_NAME(text) ([]() -> const ::eng::StringName& { static const ::eng::StringName name_(text); return name_; }())

} // namespace eng

template <>
struct std::hash<eng::StringName> {
    size_t operator()(const eng::StringName& n) const { return n.hash(); }
};
