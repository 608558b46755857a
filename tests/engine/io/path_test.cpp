#include "engine/io/path.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/log.hpp"

namespace eng {
namespace {

using namespace std::string_literals;

struct NormalizeCase {
    // Owns its length, so the cases with the s suffix keep the bytes after an embedded NUL, which
    // a const char* would cut off.
    std::string in;
    const char* expected; // nullptr: refused
};

TEST(NormalizePath, CleansAndRefuses) {
    // A ".." removes the part before it and is refused once there is none left. In "a/b/../../c"
    // the two remove b and then a, leaving "c"; in "a/../../x" the second finds nothing to remove.
    // Only a part that is exactly "." or ".." counts, so "..." and "..b" are ordinary names.
    const NormalizeCase cases[] = {
        // dots, repeated and trailing separators
        {"res://a/./b/../c", "res://a/c"},
        {"res://a//b///c/", "res://a/b/c"},
        {"res://", "res://"},
        {"res://.", "res://"},
        {"res://a/..", "res://"},
        {"res:///a", "res://a"},
        {"user://saves/./slot1.sav", "user://saves/slot1.sav"},
        {"a/b/../../c", "c"},
        {"./a", "a"},
        {"a/..", ""},
        {"", ""},
        {"...", "..."},
        {"a/..b/c", "a/..b/c"},
        // already plain: given back as they are
        {"res://assets/sprites/x.pxt", "res://assets/sprites/x.pxt"},
        {"a/.b/c.", "a/.b/c."},
        {"user://s", "user://s"},
        // one fold at the very end
        {"res://a/b/.", "res://a/b"},
        {"res://a/b/..", "res://a"},
        {"a/b\\", "a/b"},
        // backslashes are separators, in the root too
        {"res://a\\b\\..\\c", "res://a/c"},
        {"res:\\\\a\\b", "res://a/b"},
        {"a\\b", "a/b"},
        // escapes
        {"res://..", nullptr},
        {"res://../x", nullptr},
        {"res://a/../../x", nullptr},
        {"user://a/../../x", nullptr},
        {"user://..", nullptr},
        {"../x", nullptr},
        {"a/../../x", nullptr},
        {"res://a\\..\\..\\x", nullptr},
        // absolute bare paths and things that look like roots
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:/Windows", nullptr},
        {"C:", nullptr},
        {"res:/x", nullptr},
        {"http://example.org/x", nullptr},
        {"RES://x", nullptr},
        {"file:///etc/passwd", nullptr},
        // NUL bytes
        {"res://a\0/../../etc"s, nullptr},
        {"a\0b"s, nullptr},
    };
    for (const auto& c : cases) {
        // Refused paths must leave this text in place, so a caller never sees a half-folded
        // result.
        std::string out = "untouched";
        bool ok_result = normalize_path(c.in, out);
        if (c.expected) {
            EXPECT_TRUE(ok_result) << "'" << c.in << "'";
            EXPECT_EQ(out, c.expected) << "'" << c.in << "'";
        } else {
            EXPECT_FALSE(ok_result) << "'" << c.in << "' gave '" << out << "'";
            EXPECT_EQ(out, "untouched") << "'" << c.in << "'";
        }
    }
}

TEST(NormalizePath, IsIdempotent) {
    // The first three inputs change on the first pass, so the second pass runs on a path that was
    // really rewritten.
    for (const char* in : {"res://a/./b/../c", "user://x//y/", "a\\b\\.\\c", "res://"}) {
        std::string once, twice;
        ASSERT_TRUE(normalize_path(in, once)) << in;
        ASSERT_TRUE(normalize_path(once, twice)) << in;
        EXPECT_EQ(once, twice) << in;
    }
}

TEST(ValidateResourcePath, GivesTheResForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"res://a/b", "res://a/b"},
        {"a/b", "res://a/b"},
        {"a/./b/../c.png", "res://a/c.png"},
        {"res://", "res://"},
        {"src\\game_objects\\bat", "res://src/game_objects/bat"},
    };
    for (const auto& [in, expected] : cases) {
        std::string out;
        EXPECT_TRUE(validate_resource_path(in, out)) << in;
        EXPECT_EQ(out, expected) << in;
    }
}

TEST(ValidateResourcePath, RefusesWhatIsNotAResource) {
    const std::string refused[] = {
        "/etc/passwd", "../x", "user://x", "user://", "res://../x", "res://a/../../x", "", "C:/x",
        "http://x/y", "a\0b"s,
    };
    for (const auto& in : refused) {
        std::string out = "untouched";
        // Created anew for each path, so the line logged for an earlier refusal can't satisfy the
        // check for this one.
        LogCapture log;
        EXPECT_FALSE(validate_resource_path(in, out)) << "'" << in << "'";
        EXPECT_EQ(out, "untouched") << "'" << in << "'";
        EXPECT_FALSE(log.records().empty()) << "refusing '" << in << "' should leave a debug line";
    }
}

struct PartsCase {
    const char* path;
    const char* file;
    const char* base_dir;
    const char* extension;
    // Keeps the folder: it is the whole path without its extension, not just the file's name.
    const char* basename;
};

TEST(PathParts, SplitsFileFolderAndExtension) {
    // Only the last dot of the file part splits, so "b.tar.gz" has the extension "gz" and keeps
    // "b.tar". A trailing dot gives no extension yet is still cut from the basename. Backslashes
    // separate as well but are given back unchanged. The folder of a file directly under a root is
    // the root with its slashes, since "res:" or an empty text would no longer name it.
    const PartsCase cases[] = {
        {"res://a/b.tar.gz", "b.tar.gz", "res://a", "gz", "res://a/b.tar"},
        {"res://b.png", "b.png", "res://", "png", "res://b"},
        {"res://", "", "res://", "", "res://"},
        {"user://saves/slot1", "slot1", "user://saves", "", "user://saves/slot1"},
        {"/tmp/x.json", "x.json", "/tmp", "json", "/tmp/x"},
        {"/x", "x", "/", "", "/x"},
        {"x.csv", "x.csv", "", "csv", "x"},
        {"a.d/file", "file", "a.d", "", "a.d/file"},  // a dot in a folder is no extension
        {"a/.hidden", ".hidden", "a", "", "a/.hidden"}, // nor is a leading dot
        {"a/b.", "b.", "a", "", "a/b"},
        {"a\\b\\c.txt", "c.txt", "a\\b", "txt", "a\\b\\c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_file(c.path), c.file) << c.path;
        EXPECT_EQ(get_base_dir(c.path), c.base_dir) << c.path;
        EXPECT_EQ(get_extension(c.path), c.extension) << c.path;
        EXPECT_EQ(get_basename(c.path), c.basename) << c.path;
    }
}

TEST(PathParts, JoinPutsOneSeparatorBetween) {
    // A separator already present on either side is not doubled, and an empty side adds none, so
    // joining to "" does not turn a relative path into an absolute one.
    EXPECT_EQ(path_join("res://a", "b"), "res://a/b");
    EXPECT_EQ(path_join("res://a/", "b"), "res://a/b");
    EXPECT_EQ(path_join("res://", "b"), "res://b");
    EXPECT_EQ(path_join("res://a", "/b"), "res://a/b");
    EXPECT_EQ(path_join("/", "tmp"), "/tmp");
    EXPECT_EQ(path_join("", "b"), "b");
    EXPECT_EQ(path_join("a", ""), "a");
    // Splitting a path and joining the two parts gives the path back.
    EXPECT_EQ(path_join(get_base_dir("res://a/b.png"), get_file("res://a/b.png")), "res://a/b.png");
}

TEST(PathParts, RootsAreRecognised) {
    EXPECT_TRUE(is_res_path("res://a"));
    EXPECT_FALSE(is_res_path("user://a"));
    // The root counts only at the very start; the same characters further in are part of the path.
    EXPECT_FALSE(is_res_path("a/res://"));
    EXPECT_TRUE(is_user_path("user://"));
    EXPECT_FALSE(is_user_path("res://user://"));
    EXPECT_EQ(strip_root("res://a/b"), "a/b");
    EXPECT_EQ(strip_root("user://c"), "c");
    // With no root to strip the path comes back as it was.
    EXPECT_EQ(strip_root("a/b"), "a/b");
}

} // namespace
} // namespace eng
