// Turns text sheets (.pxt) into PNGs to look at: each sheet drawn larger, on a checkerboard so
// see-through pixels show, with a line between frames. The game reads the text itself; these
// PNGs are only for review and are never committed.
//
//   sprite_png [--scale N] [--out DIR] FILE.pxt...
//
// Paths are content paths, read from the current folder (the repository's root).

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/io/pixel_sheet.hpp"
#include "engine/io/resource_fs.hpp"

namespace {

constexpr int MAX_SCALE = 16;
const eng::Color CHECK_DARK = eng::Color::from_rgba8(40, 40, 48);
const eng::Color CHECK_LIGHT = eng::Color::from_rgba8(64, 64, 74);
const eng::Color FRAME_LINE = eng::Color::from_rgba8(255, 0, 200);

// Mixes by the alpha of over: 0 leaves under, 1 gives over, and 0.5 takes 0.2 and 1.0 to 0.6. The
// result is opaque, so the checkerboard is part of the picture.
eng::Color blend(const eng::Color& under, const eng::Color& over) {
    return eng::Color(under.r + (over.r - under.r) * over.a, under.g + (over.g - under.g) * over.a,
                      under.b + (over.b - under.b) * over.a, 1.0);
}

eng::Ref<eng::Image> review_image(const eng::PixelSheet& sheet, int scale) {
    const int fw = int(sheet.frame_size.x), fh = int(sheet.frame_size.y);
    // Each cell is a scaled frame plus one pixel for the line on its left and top; the extra pixel
    // in create() closes the right and bottom edges. Three columns of 16-pixel frames at scale 4
    // give 3 * 65 + 1 = 196 pixels.
    const int cell_w = fw * scale + 1, cell_h = fh * scale + 1;
    eng::Ref<eng::Image> out = eng::Ref<eng::Image>::make();
    out->create(sheet.columns * cell_w + 1, sheet.rows * cell_h + 1);
    for (int y = 0; y < out->height(); ++y)
        for (int x = 0; x < out->width(); ++x) {
            const int cx = x % cell_w, cy = y % cell_h;
            // Also catches the last column and row of the image, where x / cell_w equals
            // sheet.columns and sampling would leave the sheet.
            if (cx == 0 || cy == 0) {
                out->set_pixel(x, y, FRAME_LINE);
                continue;
            }
            // The - 1 skips the line pixel. With 16-pixel frames at scale 4, x = 70 is in cell 1
            // with cx = 5, so px = 16 + 4 / 4 = 17.
            const int px = (x / cell_w) * fw + (cx - 1) / scale, py = (y / cell_h) * fh + (cy - 1) / scale;
            // The squares are 4 output pixels wide at any scale and start dark at each frame's top
            // left corner.
            const eng::Color under = (((cx - 1) / 4 + (cy - 1) / 4) % 2) ? CHECK_LIGHT : CHECK_DARK;
            out->set_pixel(x, y, blend(under, sheet.image->get_pixel(px, py)));
        }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    int scale = 4;
    std::string out_dir = "build/sprite_png";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so the range check rejects that too.
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > MAX_SCALE) {
                std::fprintf(stderr, "sprite_png: --scale takes 1 to %d\n", MAX_SCALE);
                return 2;
            }
        } else if (arg == "--out" && i + 1 < argc) {
            out_dir = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // An option left without its value also lands here, since both tests above need a
            // following argument.
            std::fprintf(stderr, "usage: sprite_png [--scale N] [--out DIR] FILE.pxt...\n");
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: sprite_png [--scale N] [--out DIR] FILE.pxt...\n");
        return 2;
    }
    if (!eng::ok(eng::ResourceFS::init(std::filesystem::current_path().string()))) {
        std::fprintf(stderr, "sprite_png: cannot read the current folder\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    out_dir = std::filesystem::absolute(out_dir, ec).string();  // the writer takes OS paths only when absolute
    int failed = 0;
    // A sheet that fails is counted and the rest are still drawn; the exit status is then 1.
    for (const std::string& file : files) {
        eng::PixelSheet sheet;
        std::string error;
        if (!eng::ok(eng::load_pixel_sheet(file, sheet, error))) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failed;
            continue;
        }
        // Only the stem is kept, so art/cat.pxt becomes cat.png in out_dir, and sheets given in
        // one run need different stems.
        std::string png = (std::filesystem::path(out_dir) / std::filesystem::path(file).stem()).string() + ".png";
        if (!eng::ok(review_image(sheet, scale)->save_png(png))) {
            std::fprintf(stderr, "sprite_png: cannot write %s\n", png.c_str());
            ++failed;
            continue;
        }
        std::printf("%s: %d frames of %d x %d -> %s\n", file.c_str(), sheet.frame_count(), int(sheet.frame_size.x),
                    int(sheet.frame_size.y), png.c_str());
    }
    eng::ResourceFS::shutdown();
    return failed ? 1 : 0;
}
