/*
 * Parses arbitrary text as a pixel sheet, with a palette served from memory so no disk is touched.
 * An accepted sheet must have an image that matches its grid and frame size, a frame count that
 * fits the grid, and an origin within the frame, edges included.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/pixel_sheet.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

constexpr std::string_view FILE_NAME = "res://assets/sprites/fuzz.pxt";

// The sheet reader on any text: either a clear refusal naming the file and a line of it, or a
// sheet whose image holds its grid of frames.
void check(std::string_view text) {
    eng::TextReader read = [](const std::string& path, std::string& out) {
        if (path != "res://assets/palette.txt") return eng::Error::ERR_FILE_NOT_FOUND;
        out = "k #000000\nr #ff0000\nw #ffffff 50%\n";
        return eng::Error::OK;
    };
    eng::PixelSheet sheet;
    // An impossible column count, used to see that a refusal leaves the sheet's columns unwritten.
    sheet.columns = -7;
    std::string error;
    const eng::Error e = eng::parse_pixel_sheet(text, FILE_NAME, read, sheet, error);
    if (e != eng::Error::OK) {
        QV_FUZZ_CHECK(e == eng::Error::ERR_PARSE_ERROR);
        QV_FUZZ_CHECK(sheet.columns == -7);
        QV_FUZZ_CHECK(error.rfind(std::string(FILE_NAME) + ":", 0) == 0);
        const size_t digits = FILE_NAME.size() + 1;
        QV_FUZZ_CHECK(digits < error.size() && error[digits] >= '1' && error[digits] <= '9');
        return;
    }
    QV_FUZZ_CHECK(sheet.image && sheet.columns >= 1 && sheet.rows >= 1);
    QV_FUZZ_CHECK(sheet.image->width() == sheet.columns * int(sheet.frame_size.x));
    QV_FUZZ_CHECK(sheet.image->height() == sheet.rows * int(sheet.frame_size.y));
    // Four bytes per pixel: a 16 by 8 image needs 512.
    QV_FUZZ_CHECK(sheet.image->data().size() == size_t(sheet.image->width()) * size_t(sheet.image->height()) * 4);
    QV_FUZZ_CHECK(sheet.frame_count() >= 1 && sheet.frame_count() <= sheet.columns * sheet.rows);
    QV_FUZZ_CHECK(sheet.origin.x >= 0 && sheet.origin.x <= sheet.frame_size.x);
    QV_FUZZ_CHECK(sheet.origin.y >= 0 && sheet.origin.y <= sheet.frame_size.y);
}

} // namespace

QV_FUZZ_TARGET(pixel_sheet) {
    check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
