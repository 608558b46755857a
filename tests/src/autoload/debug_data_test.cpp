/*
 * Starts the autoloads as a debug or a release build and checks the game record they leave behind.
 * Each test calls start(), which sets the feature tags, builds the scene tree and fetches
 * VarsGlobal; data() then reads the live record. Under the debug tag the record must hold the
 * strong character and the window must move after one frame, while under the release tag both stay
 * untouched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/debug_data.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

// Converts a list to plain integers so that one EXPECT_EQ compares length, order and values
// together. Elements pass through to_int, so their stored type is not checked.
std::vector<int64_t> ints(const eng::Value& list) {
    std::vector<int64_t> out;
    for (const eng::Value& v : list.to_array().raw()) out.push_back(v.to_int());
    return out;
}

class DebugDataTest : public ::testing::Test {
protected:
    // User data is pointed at the temporary directory before start() creates any autoload, which
    // keeps the tests apart from a real player's files.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        eng::set_user_data_dir(dir.str());
    }
    // The tree goes first, so its nodes are destroyed while the tags and the user data directory
    // they were started with are still in force.
    void TearDown() override {
        tree.reset();
        tags.reset();
        eng::set_user_data_dir("");
    }
    // The tags must be set before add_autoloads runs, because they decide whether a DebugData node
    // joins the tree.
    void start(bool debug) {
        using Tags = std::initializer_list<std::string>;
        // One tag is turned on and the opposite one off, so the result does not depend on how the
        // test program itself was built.
        const std::string on = debug ? "debug" : "release", off = debug ? "release" : "debug";
        tags.emplace(Tags{on}, Tags{off});
        tree = std::make_unique<eng::SceneTree>();
        add_autoloads(*tree);
        vars = VarsGlobal::singleton();
        ASSERT_NE(vars, nullptr);
    }
    // Returns a reference to the live record, so each call shows the current state. It is valid
    // only after start() has set vars.
    eng::Dictionary& data() { return vars->game_data; }

    // Optional because the tags are known only once start() is called, and because TearDown must
    // be able to drop them at a chosen moment.
    std::optional<test::FeatureTags> tags;
    eng::TempDir dir{"qv_debug_data_test"};
    std::unique_ptr<eng::SceneTree> tree;
    VarsGlobal* vars = nullptr;
};

TEST_F(DebugDataTest, DebugBuildStartsWithTheStrongCharacter) {
    start(true);
    ASSERT_NE(tree->get_root()->get_node_or_null("DebugData"), nullptr);
    struct Case {
        const char* key;
        int64_t value;
    };
    const Case stats[] = {
        {"player_atk", 20},     {"player_def", 10},     {"player_int", 25},     {"player_hp_now", 120},
        {"player_hp_max", 120}, {"player_mp_now", 200}, {"player_mp_max", 200}, {"player_sp_now", 200},
        {"player_sp_max", 200}, {"player_bl_now", 700}, {"player_bl_max", 700}, {"player_money", 1000},
        {"lvl", 255},           {"exp", 0},
    };
    for (const Case& c : stats) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(data().get(c.key).to_int(), c.value);
    }

    std::vector<int64_t> every_equipment;
    // Expects every value from 0 up to and including MASKSACRIFICE, in ascending order. Equipment
    // numbered beyond it would need a new upper bound here.
    for (int64_t e = 0; e <= int64_t(GVar::EQUIPMENT::MASKSACRIFICE); ++e) every_equipment.push_back(e);
    EXPECT_EQ(ints(data().get("player_equip_items")), every_equipment);

    const eng::Dictionary inventory = data().get("player_inventory").to_dictionary();
    // The inventory maps an item's number to the amount held.
    EXPECT_EQ(inventory.get(int64_t(GVar::INVENTORY_ITEM::DAGERROPLATE)).to_int(), 99);
    EXPECT_EQ(inventory.get(int64_t(GVar::INVENTORY_ITEM::CALAVERAFRUIT)).to_int(), 99);
    EXPECT_EQ(inventory.get(int64_t(GVar::INVENTORY_ITEM::POTION_HEALTH)).to_int(), 2) << "the usual potions stay";

    using A = GVar::EC_ACTION;
    const std::vector<int64_t> actions = {
        int64_t(A::FERRUM_STELLA),       int64_t(A::RAPIS_MOTUS),     int64_t(A::PYRO_PROIECTUM),
        int64_t(A::RUBRUS_DRACO),        int64_t(A::AETHERIS_GLADIO), int64_t(A::FERRUM_ASCIA),
        int64_t(A::CONGELATIO),          int64_t(A::SANGRI_IMPALIA),  int64_t(A::CONTRARIUS_GRAVITAS),
        int64_t(A::PLUVIA_SANGRI),       int64_t(A::ELECTRO_SPHAERA), int64_t(A::FRIGUS_PILAR),
        int64_t(A::DISSOLVIO_RADIUM),    int64_t(A::LUX_PILAR),       int64_t(A::AQUA_FLUERE),
    };
    // The comparison is by position, so a change in the order of the granted actions fails as well
    // as a missing one.
    EXPECT_EQ(ints(data().get("player_ec_action")), actions);
    using B = GVar::EC_ABILITY;
    const std::vector<int64_t> abilities = {
        int64_t(B::WHIP_CRUSH), int64_t(B::SLIDE),    int64_t(B::CHAINED_ATTACK), int64_t(B::SWING),
        int64_t(B::DOUBLE_JUMP), int64_t(B::AIR_KICK), int64_t(B::WHIP_SPIN),     int64_t(B::BLOOD_CONTROL),
        int64_t(B::DODGE),      int64_t(B::AERIAL_DASH), int64_t(B::MULTIPLE_EQUIPMENT), int64_t(B::WALL_SLIDE),
    };
    EXPECT_EQ(ints(data().get("player_ec_ability")), abilities);

    using K = GVar::KEYS_OBJECTS;
    const std::vector<int64_t> keys = {int64_t(K::MEDALLION_CL), int64_t(K::MEDALLION_H),  int64_t(K::MEDALLION_N),
                                       int64_t(K::MEDALLION_O),  int64_t(K::MEDALLION_S),  int64_t(K::MEDALLION_SI),
                                       int64_t(K::SKULLKEY),     int64_t(K::DAGUERROTYPE)};
    EXPECT_EQ(ints(data().get("player_key_objects")), keys);
    // The exact match above already excludes this medallion; the separate check names it when it
    // turns up.
    EXPECT_FALSE(data().get("player_key_objects").to_array().has(int64_t(K::MEDALLION_FE)));

    const eng::Dictionary alloys = data().get("player_ec_alloy").to_dictionary();
    // The size together with the eight lookups below shows that no other alloy is present.
    EXPECT_EQ(alloys.size(), 8u);
    for (GVar::ALLOYS a : {GVar::ALLOYS::C, GVar::ALLOYS::P, GVar::ALLOYS::MG, GVar::ALLOYS::AG, GVar::ALLOYS::N,
                           GVar::ALLOYS::O, GVar::ALLOYS::XE, GVar::ALLOYS::H}) {
        SCOPED_TRACE(GVar::name_of(a));
        EXPECT_EQ(alloys.get(int64_t(a)).to_int(), 1);
    }
    // What the record now holds is a record a save would accept.
    EXPECT_EQ(VarsGlobal::validate_game_data(data()), eng::Error::OK);
}

TEST_F(DebugDataTest, WindowGoesToTheSecondScreenAfterTheFirstFrame) {
    start(true);
    // Held by reference, so the same object shows the state before the frame and after it.
    const DisplayTarget::Recorded& shown = Config::singleton()->display().recorded;
    EXPECT_FALSE(shown.maximized) << "the window is placed a frame later, once it exists";
    tree->step_frame();
    EXPECT_EQ(shown.screen, DebugData::WINDOW_SCREEN);
    EXPECT_TRUE(shown.maximized);
}

TEST_F(DebugDataTest, ReleaseBuildStartsWithTheFreshRecord) {
    start(false);
    EXPECT_EQ(tree->get_root()->get_node_or_null("DebugData"), nullptr);
    EXPECT_EQ(DebugData::create(), nullptr);
    // The record is kept as JSON text because data() refers to the live one, which the next calls
    // could change. Matching the text after reset_data shows that startup added nothing to a fresh
    // record.
    const std::string started = eng::to_json(eng::Value(data()));
    vars->reset_data();
    EXPECT_EQ(eng::to_json(eng::Value(data())), started);
    // In a release build fill() must refuse by itself, returning false and leaving the record
    // alone, even though it is called directly and without a node.
    EXPECT_FALSE(DebugData::fill(*vars)) << "a stray call changes nothing either";
    EXPECT_EQ(eng::to_json(eng::Value(data())), started);
    // Runs the same single frame after which a debug build maximizes the window, so a delayed
    // placement would show up here.
    tree->step_frame();
    EXPECT_FALSE(Config::singleton()->display().recorded.maximized);
}

} // namespace
} // namespace qv
