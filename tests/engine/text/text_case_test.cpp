/*
 * Checks that capitalize turns identifier-like keys into spaced words with a capital first letter,
 * whichever style the key is written in.
 */
#include "engine/text/text_case.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Capitalize, KeysReadAsWords) {
    struct Case {
        const char* key;
        const char* shown;
    };
    // In a run of capitals the last one starts the next word: HTTPServer splits before the S.
    const Case cases[] = {
        {"ruins_entrance", "Ruins Entrance"},
        {"RUINS_ENTRANCE", "Ruins Entrance"},
        {"ruinsEntrance", "Ruins Entrance"},
        {"RuinsEntrance", "Ruins Entrance"},
        {"HTTPServer", "Http Server"},
        {"crypt2Walkers", "Crypt2 Walkers"},
        {"__lower__case__", "Lower Case"},
        {"two  spaces", "Two Spaces"},
        {"A", "A"},
        {"", ""},
        {"___", ""},
        {"caf\xc3\xa9_norte", "Caf\xc3\xa9 Norte"},
    };
    for (const Case& c : cases) EXPECT_EQ(capitalize(c.key), c.shown) << c.key;
}

} // namespace
} // namespace eng
