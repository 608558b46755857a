/*
 * Checks how Features answers tag queries, first on an instance and then through the static check.
 * Each test builds a FeatureTags before it makes a Features; the first list holds tags that count
 * as set, the second tags that count as missing.
 */
#include <gtest/gtest.h>

#include "src/autoload/features.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

using test::FeatureTags;

TEST(Features, AnswersTheBuildsTags) {
    FeatureTags tags({"pc", "beta"}, {"editor", "mobile", "switch", "xbox", "ps"});
    Features f;
    EXPECT_TRUE(f.has("pc"));
    EXPECT_TRUE(f.has("beta"));
    EXPECT_FALSE(f.has("mobile"));
    EXPECT_FALSE(f.has("console"));
}

TEST(Features, InsideTheEditorOnlyEditorDebugAndTheOverrideHold) {
    FeatureTags tags({"editor", "mobile", "early"}, {"debug"});
    Features f;
    EXPECT_TRUE(f.has("editor"));
    EXPECT_TRUE(f.has("debug")) << "even without the build tag";
    EXPECT_TRUE(f.has("pc")) << "the default override";
    EXPECT_FALSE(f.has("mobile")) << "the build tag does not count in the editor";
    EXPECT_FALSE(f.has("early"));
    // The assignment replaces the default override, so pc stops holding as soon as mobile holds,
    // on the same object.
    f.features_override = eng::Array{"mobile"};
    EXPECT_TRUE(f.has("mobile"));
    EXPECT_FALSE(f.has("pc"));
}

TEST(Features, ConsolesAreConsolesAndNeverMobile) {
    for (const char* console : {"switch", "xbox", "ps"}) {
        SCOPED_TRACE(console);
        // mobile is set on purpose, since being a console has to win over it. console is held
        // missing, so its answer must follow from switch, xbox or ps.
        FeatureTags tags({console, "mobile"}, {"editor", "console"});
        Features f;
        EXPECT_TRUE(f.has("console"));
        EXPECT_FALSE(f.has("mobile"));
        EXPECT_TRUE(f.has(console));
    }
}

TEST(Features, CheckWorksWithAndWithoutTheSingleton) {
    FeatureTags tags({"editor"});
    EXPECT_EQ(Features::singleton(), nullptr);
    EXPECT_TRUE(Features::check("pc")) << "default override";
    {
        Features f;
        f.features_override = eng::Array{"web"};
        EXPECT_EQ(Features::singleton(), &f);
        EXPECT_TRUE(Features::check("web"));
        EXPECT_FALSE(Features::check("pc"));
        EXPECT_EQ(f.call("has", "web"), eng::Value(true)) << "callable by name";
    }
    EXPECT_EQ(Features::singleton(), nullptr);
}

} // namespace
} // namespace qv
