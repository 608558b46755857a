// The front end's sheets are drawn: each picture its scenes name has an image of the size they
// cut it by, so no screen falls back to placeholder boxes.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/texture.hpp"

namespace qv {
namespace {

TEST(FrontEndArt, EverySheetTheScreensNameIsDrawn) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
    struct Sheet {
        const char* path;
        eng::Vector2 size;
    };
    const Sheet sheets[] = {
        {"assets/sprites/ui/helper_icons.png", {160, 160}},
        {"assets/sprites/ui/option_arrow.png", {6, 8}},
        {"assets/sprites/ui/gamepad_outline.png", {136, 112}},
        {"assets/sprites/ui/calibrate_pad.png", {680, 448}},
        {"assets/sprites/ui/stick_arrow.png", {32, 8}},
        {"assets/sprites/ui/frames.png", {80, 16}},
        {"assets/sprites/ui/tabs.png", {48, 12}},
        {"assets/sprites/ui/bars.png", {32, 8}},
        {"assets/images/achievments/unk.png", {20, 20}},
        {"assets/images/achievments/locked.png", {20, 20}},
        {"assets/sprites/front_end/demon_forest.png", {384, 192}},
        {"assets/sprites/front_end/endings.png", {288, 48}},
        {"assets/sprites/front_end/lock.png", {14, 16}},
    };
    for (const Sheet& s : sheets) {
        eng::Ref<eng::Texture> texture = eng::Texture::load_or_placeholder(s.path);
        EXPECT_TRUE(texture->has_image()) << s.path;
        EXPECT_EQ(texture->get_size(), s.size) << s.path;
    }
    eng::ResourceLoader::clear_cache();
    eng::ResourceFS::shutdown();
}

} // namespace
} // namespace qv
