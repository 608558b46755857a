#pragma once

// The game's content mounted and a tree under a viewport root with the autoloads, as the game
// starts it: what golden frames of game scenes draw in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/input/input_map.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/autoloads.hpp"
#include "tests/support/tree_fixture.hpp"

namespace qv::test {

class GameViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        eng::InputMap::get().load_default();
        tree = _checks.start();
        tree.reset();
        tree = std::make_unique<eng::SceneTree>(new eng::Viewport());
        add_autoloads(*tree);
    }
    void TearDown() override {
        tree.reset();
        eng::ResourceLoader::clear_cache();
        eng::ResourceFS::shutdown();
        eng::InputMap::get().load_default(); // the game's actions go with it
        _checks.finish(tree);
    }
    eng::Viewport* view() const { return static_cast<eng::Viewport*>(tree->get_root()); }

    std::unique_ptr<eng::SceneTree> tree;

private:
    eng::TreeChecks _checks;
};

} // namespace qv::test
