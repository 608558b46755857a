#pragma once

// The game's global singletons in a headless tree, as start-up adds them, plus a guard that lets
// a test pretend to be another build. Header-only: it uses the game library, which only the game
// suites link.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/vars_global.hpp"
#include "tests/support/tree_fixture.hpp"

namespace qv::test {

// Feature tags that hold (or not) for as long as the guard lives.
class FeatureTags {
public:
    FeatureTags(std::initializer_list<std::string> present, std::initializer_list<std::string> absent = {}) {
        for (const std::string& t : present) eng::OS::get().set_feature_override(t, true);
        for (const std::string& t : absent) eng::OS::get().set_feature_override(t, false);
    }
    ~FeatureTags() { eng::OS::get().clear_feature_overrides(); }
    FeatureTags(const FeatureTags&) = delete;
    FeatureTags& operator=(const FeatureTags&) = delete;
};

// A tree holding the autoloads, with the engine fixture's checks: the manual clock, the seeded
// random source, and at tear-down no object or coroutine left once the tree is gone. Subclasses
// that tear down call GameStateTest::TearDown last. The tables start empty unless the test loads
// some (res:// is not mounted here); see CSVDBLoader::load_text.
class GameStateTest : public ::testing::Test {
private:
    // The game's actions join the process-wide action map: it starts and ends as the default.
    static void _reset_actions() { eng::InputMap::get().load_default(); }
    std::unique_ptr<eng::SceneTree> _start_tree() {
        _reset_actions();
        return _checks.start();
    }

    eng::TreeChecks _checks;
    std::unique_ptr<eng::SceneTree> _tree = _start_tree();

protected:
    void SetUp() override {
        add_autoloads(tree);
        vars = VarsGlobal::singleton();
        tables = CSVDBLoader::singleton();
        features = Features::singleton();
        ASSERT_NE(vars, nullptr);
        ASSERT_NE(tables, nullptr);
        ASSERT_NE(features, nullptr);
    }
    void TearDown() override {
        _tree.reset();
        _reset_actions();
        _checks.finish(_tree);
    }

    eng::Dictionary& data() { return vars->game_data; }
    // Wears `item` in a slot of the current set.
    void wear(int slot, GVar::EQUIPMENT item) {
        data().get(eng::cat("player_equip_", slot)).to_array().set(vars->get_current_set(), int64_t(item));
    }

    // Made at construction, after the checks counted what lived before it; gone at tear-down.
    eng::SceneTree& tree = *_tree;
    VarsGlobal* vars = nullptr;
    CSVDBLoader* tables = nullptr;
    Features* features = nullptr;
};

} // namespace qv::test
