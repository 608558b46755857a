#pragma once

// Golden frames: small scenes rendered headless through a root viewport, compared pixel by pixel
// with the reference PNGs in golden/ beside this file.
//
// To rewrite the references on purpose (after a deliberate change in drawing), run
// tools/update_golden.sh, or the render suite with QV_UPDATE_GOLDEN=1, and look at every
// changed PNG before committing it. A failing comparison writes the frame it got next to the
// test's temporary files and names it in the failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/io/image.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {

inline constexpr int GOLDEN_W = 96;
inline constexpr int GOLDEN_H = 64;
inline const Color GOLDEN_BACKDROP(0.12, 0.12, 0.16, 1);

struct GoldenTolerance {
    int per_channel = 2; // largest difference that still counts as the same pixel
    int bad_pixels = 0;  // pixels allowed past that
};

inline bool updating_golden() {
    const char* v = std::getenv("QV_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

inline std::filesystem::path golden_dir() {
    return std::filesystem::path(QV_SOURCE_DIR) / "tests/engine/render/golden";
}

// `dir` holds the references: the render suite's by default, or a folder beside another suite.
inline void expect_golden(const Image& frame, const std::string& name, GoldenTolerance tol = {},
                          const std::filesystem::path& dir = golden_dir()) {
    std::filesystem::path ref_path = dir / (name + ".png");
    if (updating_golden()) {
        std::filesystem::create_directories(dir);
        ASSERT_EQ(frame.save_png(ref_path.string()), Error::OK) << ref_path;
        std::printf("rewrote %s\n", ref_path.c_str());
        return;
    }
    Image ref;
    ASSERT_EQ(ref.load(ref_path.string()), Error::OK) << "no reference " << ref_path << "; tools/update_golden.sh writes it";
    ASSERT_EQ(ref.width(), frame.width());
    ASSERT_EQ(ref.height(), frame.height());
    int bad = 0, worst = 0, first_x = -1, first_y = -1;
    const auto& a = frame.data();
    const auto& b = ref.data();
    for (size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        worst = std::max(worst, d);
        if (d <= tol.per_channel) continue;
        if (bad++ == 0) {
            first_x = int(i / 4) % frame.width();
            first_y = int(i / 4) / frame.width();
        }
    }
    if (bad > tol.bad_pixels) {
        std::filesystem::path got = std::filesystem::path(::testing::TempDir()) / ("golden_" + name + ".actual.png");
        frame.save_png(got.string());
        ADD_FAILURE() << name << ": " << bad << " pixels differ (worst by " << worst << ", first at " << first_x << ", "
                      << first_y << "); the frame drawn is " << got;
    }
}

// Two 16 x 16 frames side by side. Each has four coloured quarters, a dark mark on its top-left
// texel and a transparent bottom-right texel, so flips, frames and regions all show.
inline Ref<Texture> golden_sheet_texture() {
    Ref<Image> img = Ref<Image>::make();
    img->create(32, 16);
    const Color quarters[2][4] = {
        {{0.9, 0.2, 0.2, 1}, {0.2, 0.8, 0.3, 1}, {0.2, 0.4, 0.9, 1}, {0.95, 0.85, 0.2, 1}},
        {{0.2, 0.85, 0.85, 1}, {0.85, 0.3, 0.85, 1}, {0.95, 0.95, 0.95, 1}, {0.95, 0.55, 0.15, 1}},
    };
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int q = (y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0);
                Color c = quarters[f][q];
                if (x == 0 && y == 0) c = Color(0.05, 0.05, 0.05, 1);
                if (x == 15 && y == 15) c = Color(0, 0, 0, 0);
                img->set_pixel(f * 16 + x, y, c);
            }
    Ref<Texture> t = Ref<Texture>::make();
    t->set_image(img);
    return t;
}

// A root view of GOLDEN_W x GOLDEN_H on the backdrop colour, and makers for what scenes hold.
class GoldenTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        tree.reset();
        tree = std::make_unique<SceneTree>(new Viewport());
        view()->set_size(Vector2(GOLDEN_W, GOLDEN_H));
        view()->set_clear_color(GOLDEN_BACKDROP);
    }
    Viewport* view() const { return static_cast<Viewport*>(root()); }
    const Image& render() {
        tree->step_frame();
        return view()->get_frame();
    }

    Sprite* sprite(Vector2 at, Node* parent = nullptr) {
        auto* s = make<Sprite>("Sprite", parent ? parent : root());
        s->set_texture(sheet);
        s->set_hframes(2);
        s->set_position(at);
        return s;
    }
    ColorRect* rect(Rect2 r, Color c, Node* parent = nullptr, int z = 0) {
        auto* cr = make<ColorRect>("Rect", parent ? parent : root());
        cr->set_position(r.position);
        cr->set_size(r.size);
        cr->set_frame_color(c);
        cr->set_z_index(z);
        return cr;
    }
    static Ref<ShaderMaterial> material(const char* shader,
                                        std::initializer_list<std::pair<const char*, Value>> params = {}) {
        Ref<ShaderMaterial> m = Ref<ShaderMaterial>::make();
        m->set_shader(shader);
        for (const auto& [name, value] : params) m->set_shader_param(name, value);
        return m;
    }

    Ref<Texture> sheet = golden_sheet_texture();
};

} // namespace eng
