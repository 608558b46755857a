// Libraries opened on first use: a missing library or function leaves the feature unavailable
// with one clear line in the log, and never a crash.

#include "engine/platform/shared_library.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/log.hpp"

namespace eng {
namespace {

TEST(SharedLibraryTest, FindsTheFunctionsOfALibraryThatIsThere) {
    SharedLibrary libc("libc.so.6", "string tools");
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(libc.resolve(length, "strlen"));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(libc.open());
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsReportedOnceAndGivesNull) {
    LogCapture log;
    SharedLibrary missing("libqv_no_such_library.so.7", "imaginary features");
    decltype(&std::strlen) fn = &std::strlen;
    EXPECT_FALSE(missing.resolve(fn, "strlen"));
    EXPECT_EQ(fn, nullptr);
    EXPECT_FALSE(missing.resolve(fn, "strlen"));
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(log.count("libqv_no_such_library.so.7 cannot be loaded"), 1u) << "reported once, not on every call";
    EXPECT_TRUE(log.contains("no imaginary features"));

    SharedLibrary libc("libc.so.6", "string tools");
    fn = &std::strlen;
    EXPECT_FALSE(libc.resolve(fn, "qv_no_such_function"));
    EXPECT_EQ(fn, nullptr);
    EXPECT_TRUE(log.contains("libc.so.6 has no qv_no_such_function"));
}

} // namespace
} // namespace eng
