// Writes a text sheet's frames as the files the game reads as files: each frame as its own PNG
// at its own size (the gallery's pictures, which packs may add to), or all frames as one silent
// clip (the videos). The sheets are the source; run it again after changing one.
//   sheet_export --png OUT_DIR SHEET.pxt       -> OUT_DIR/<frame name or sheet-N>.png
//   sheet_export --clip OUT.ogv MS SHEET.pxt   -> every frame, MS milliseconds each (Ogg Theora)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/file_access.hpp"
#include "engine/io/image.hpp"
#include "engine/io/pixel_sheet.hpp"
#include "engine/io/resource_fs.hpp"
#include "tests/support/clip_writer.hpp"

namespace {

// The cell's pixels, RGBA.
std::vector<uint8_t> frame_pixels(const eng::PixelSheet& sheet, int cell) {
    const int fw = int(sheet.frame_size.x), fh = int(sheet.frame_size.y);
    const int cx = (cell % sheet.columns) * fw, cy = (cell / sheet.columns) * fh;
    const eng::Image& image = *sheet.image;
    std::vector<uint8_t> out(size_t(fw) * size_t(fh) * 4);
    for (int y = 0; y < fh; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(fw) * 4,
                    image.data().data() + (size_t(cy + y) * size_t(image.width()) + size_t(cx)) * 4, size_t(fw) * 4);
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: sheet_export --png OUT_DIR SHEET.pxt | --clip OUT.ogv MS SHEET.pxt\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string mode = argv[1];
    const bool clip = mode == "--clip";
    if ((clip && argc != 5) || (!clip && (mode != "--png" || argc != 4))) return usage();
    const std::string sheet_path = argv[argc - 1];
    const int ms = clip ? std::atoi(argv[3]) : 0;
    if (clip && (ms < 1 || ms > 60000)) return usage();
    if (!eng::ok(eng::ResourceFS::init(std::filesystem::current_path().string()))) {
        std::fprintf(stderr, "sheet_export: cannot read the current folder\n");
        return 1;
    }
    eng::PixelSheet sheet;
    std::string error;
    if (!eng::ok(eng::load_pixel_sheet(sheet_path, sheet, error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const int fw = int(sheet.frame_size.x), fh = int(sheet.frame_size.y);
    std::error_code ec;
    const std::filesystem::path out = std::filesystem::absolute(argv[2], ec);
    int failed = 0;
    std::vector<qv::test::ClipFrame> frames;
    for (int cell = 0; cell < sheet.columns * sheet.rows; ++cell) {
        if (!sheet.frame_drawn[size_t(cell)]) continue;
        if (clip) {
            frames.push_back({frame_pixels(sheet, cell)});
            continue;
        }
        eng::Image image;
        image.create_from_data(fw, fh, frame_pixels(sheet, cell));
        std::string name = sheet.frame_names[size_t(cell)];
        if (name.empty()) name = std::filesystem::path(sheet_path).stem().string() + "-" + std::to_string(cell);
        std::filesystem::create_directories(out, ec);
        const std::string png = (out / (name + ".png")).string();
        if (!eng::ok(image.save_png(png))) {
            std::fprintf(stderr, "sheet_export: cannot write %s\n", png.c_str());
            ++failed;
        } else {
            std::printf("%s -> %s\n", sheet_path.c_str(), png.c_str());
        }
    }
    if (clip) {
        qv::test::ClipOptions options;
        options.fps_numerator = 1000; // one frame every `ms` milliseconds
        options.fps_denominator = ms;
        const std::vector<uint8_t> bytes = qv::test::encode_clip(fw, fh, frames, options);
        if (bytes.empty() || !eng::ok(eng::write_file_atomic(out.string(), bytes))) {
            std::fprintf(stderr, "sheet_export: cannot write %s\n", out.string().c_str());
            ++failed;
        } else {
            std::printf("%s: %zu frames of %d ms -> %s (%zu bytes)\n", sheet_path.c_str(), frames.size(), ms,
                        out.string().c_str(), bytes.size());
        }
    }
    eng::ResourceFS::shutdown();
    return failed ? 1 : 0;
}
