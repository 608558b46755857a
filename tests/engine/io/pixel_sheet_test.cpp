/*
 * Checks the reader that turns a text drawing into an image: a palette maps characters to colours,
 * and frames of character rows are laid out on a grid of cells. The helpers feed parse_pixel_sheet
 * from memory through a reader callback, so palettes come from FILES or from a string a test
 * changes as it goes. The tests then compare size, layout and RGBA bytes, when the pixels get
 * made, and the exact place and wording of errors.
 */
#include "engine/io/pixel_sheet.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace eng {
namespace {

// Palettes the sheets below may name, served from memory.
const std::map<std::string, std::string> FILES = {
    {"res://assets/palette.txt", "# key colour name\n"
                                 "k #101010 outline\n"
                                 "r #ff0000 red\n"
                                 "g #00ff00\n"
                                 "w #ffffff 50% mist\n"},
    {"res://assets/other.txt", "r #0000ff blue, this time\n"},
    {"res://assets/broken_palette.txt", "k #101010\nr ff0000\n"},
};

// Stands in for reading from disk. A path that is not in FILES gives an error and leaves text
// alone, which is what the missing palette case depends on.
Error read_fake(const std::string& path, std::string& text) {
    auto it = FILES.find(path);
    if (it == FILES.end()) return Error::ERR_FILE_NOT_FOUND;
    text = it->second;
    return Error::OK;
}

struct Parsed {
    Error error = Error::OK;
    std::string message;
    PixelSheet sheet;
};

Parsed parse(const std::string& text) {
    Parsed p;
    p.error = parse_pixel_sheet(text, "res://assets/sprites/t.pxt", read_fake, p.sheet, p.message);
    return p;
}

// Gives ints because gtest would print uint8_t values as characters in a failure message.
std::array<int, 4> pixel(const PixelSheet& s, int x, int y) {
    const auto& d = s.image->data();
    // Rows follow one another from the top, with four bytes to a pixel. In an image 6 wide, (3, 2)
    // starts at (2 * 6 + 3) * 4 = 60.
    size_t i = (size_t(y) * size_t(s.image->width()) + size_t(x)) * 4;
    return {d[i], d[i + 1], d[i + 2], d[i + 3]};
}

TEST(PixelSheet, FramesLayOutOnTheGridWithTheirColours) {
    Parsed p = parse("# two frames and a gap\n"
                     "size 3 2\n"
                     "grid 2 2\n"
                     "origin 1 2\n"
                     "frame 0 stand\n"
                     "kr.\n"
                     ".gw\n"
                     "frame 3\n"
                     "rrr\n"
                     "k..\n");
    ASSERT_EQ(p.error, Error::OK) << p.message;
    const PixelSheet& s = p.sheet;
    // Two columns of frames 3 wide give 6, and two rows of frames 2 high give 4.
    EXPECT_EQ(s.image->width(), 6);
    EXPECT_EQ(s.image->height(), 4);
    EXPECT_EQ(s.frame_size, Vector2(3, 2));
    EXPECT_EQ(s.origin, Vector2(1, 2));
    EXPECT_EQ(s.columns, 2);
    EXPECT_EQ(s.rows, 2);
    // Counts the frames drawn, not the cells of the grid: four cells, two of them filled.
    EXPECT_EQ(s.frame_count(), 2);
    EXPECT_EQ(s.frame_names[0], "stand");
    // Names and drawn flags are indexed by cell, so an empty cell keeps its place in them.
    EXPECT_FALSE(s.frame_drawn[1]);
    EXPECT_TRUE(s.frame_drawn[3]);

    EXPECT_EQ(pixel(s, 0, 0), (std::array<int, 4>{16, 16, 16, 255}));
    EXPECT_EQ(pixel(s, 1, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(s, 2, 0), (std::array<int, 4>{0, 0, 0, 0})) << "'.' is transparent";
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(pixel(s, 2, 1), (std::array<int, 4>{255, 255, 255, 128})) << "50% opacity";
    EXPECT_EQ(pixel(s, 4, 0), (std::array<int, 4>{0, 0, 0, 0})) << "cell 1 has no frame";
    EXPECT_EQ(pixel(s, 3, 2), (std::array<int, 4>{255, 0, 0, 255})) << "frame 3 is the second row's second cell";
    EXPECT_EQ(pixel(s, 3, 3), (std::array<int, 4>{16, 16, 16, 255}));
}

// The lines end in "\r\n" and the last row has no line end at all; neither may count as part of a
// row's width.
TEST(PixelSheet, DefaultsAPaletteOfItsOwnAndLocalColours) {
    // No grid: one row holding every frame; no index: the next cell; no origin: the centre.
    Parsed p = parse("size 2 1\r\n"
                     "colour z #00ffff\r\n"
                     "colour r #804020 20%\r\n"
                     "frame\r\n"
                     "rz\r\n"
                     "frame\r\n"
                     "kk");
    ASSERT_EQ(p.error, Error::OK) << p.message;
    EXPECT_EQ(p.sheet.image->width(), 4);
    EXPECT_EQ(p.sheet.image->height(), 1);
    EXPECT_EQ(p.sheet.origin, Vector2(1, 0.5));
    // #804020 is 128, 64, 32, and 20% of 255 is 51. The shared palette has an r of its own, which
    // the file's colour line overrides, while k still comes from that palette.
    EXPECT_EQ(pixel(p.sheet, 0, 0), (std::array<int, 4>{128, 64, 32, 51})) << "the file's own colour wins";
    EXPECT_EQ(pixel(p.sheet, 1, 0), (std::array<int, 4>{0, 255, 255, 255}));
    EXPECT_EQ(pixel(p.sheet, 2, 0), (std::array<int, 4>{16, 16, 16, 255}));

    Parsed other = parse("palette assets/other.txt\nsize 1 1\nframe\nr\n");
    ASSERT_EQ(other.error, Error::OK) << other.message;
    EXPECT_EQ(pixel(other.sheet, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));
}

// The sheet's image knows its size at once and makes its pixels at the first read, from copies
// of its own: the text it came from is gone by then. Each case draws the whole sheet as the file
// should lay it out, in the same characters ('z' is the file's own colour).
TEST(PixelSheet, PixelsAreMadeAtTheFirstReadAsTheGridLaysThemOut) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> sheet;
    };
    // In the case out of order there is no grid, so the highest index, 2, makes the row three
    // cells wide. Frame 0 fills the first column with g over '.', frame 2 the third with k over r,
    // and the undrawn cell 1 stays transparent: "g.k" above "..r".
    const Case cases[] = {
        {"frames on a grid, an unused cell",
         "size 2 2\ngrid 2 2\nframe 0\nkr\n.g\nframe 2\nww\nk.\nframe 3\n..\n.r\n",
         {"kr..", ".g..", "ww..", "k..r"}},
        {"frames out of order, a gap in the row", "size 1 2\nframe 2\nk\nr\nframe 0\ng\n.\n", {"g.k", "..r"}},
        {"a colour of the file's own", "colour z #00ffff 20%\nsize 3 1\ngrid 1 2\nframe 1\nzkz\n", {"...", "zkz"}},
        {"nothing but transparent cells", "size 2 1\ngrid 1 3\nframe 1\n..\n", {"..", "..", ".."}},
    };
    // Written out separately from the palette, opacities already turned into bytes: 50% is 128 and
    // 20% is 51.
    const std::map<char, std::array<uint8_t, 4>> colour = {
        {'.', {0, 0, 0, 0}},     {'k', {16, 16, 16, 255}},    {'r', {255, 0, 0, 255}},
        {'g', {0, 255, 0, 255}}, {'w', {255, 255, 255, 128}}, {'z', {0, 255, 255, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        Parsed p = parse(text);
        ASSERT_EQ(p.error, Error::OK) << p.message;
        // 'q' is in no palette used here, so pixels made later from this buffer would not come out
        // as expected.
        text.assign(text.size(), 'q');
        text = {};
        const Image& image = *p.sheet.image;
        ASSERT_EQ(image.height(), int(c.sheet.size()));
        ASSERT_EQ(image.width(), int(c.sheet[0].size()));
        // Comes after the width and height checks on purpose: asking for the size must not make
        // the pixels.
        EXPECT_TRUE(image.has_pending_data()) << "no pixels before they are read";
        std::vector<uint8_t> expected;
        for (const std::string& row : c.sheet)
            for (char ch : row) expected.insert(expected.end(), colour.at(ch).begin(), colour.at(ch).end());
        // This call to data() is the first read and makes the pixels, so the pending check after
        // it has to come out false.
        EXPECT_EQ(image.data(), expected);
        EXPECT_FALSE(image.has_pending_data());
    }
}

// Sheets share a parsed palette, but what they get is always what the palette file says now: an
// edit shows at the next sheet, and a broken palette still fails after a good one was read.
TEST(PixelSheet, APaletteReadAgainGivesItsNewColours) {
    std::string palette;
    // Ignores the path and captures palette by reference, so whatever text the loop has set last
    // is what the next sheet reads.
    TextReader read = [&palette](const std::string&, std::string& text) {
        text = palette;
        return Error::OK;
    };
    struct Case {
        const char* palette;
        Error error;
        std::array<int, 4> red;
    };
    // The order matters, as each row is an edit of the one before. The third names r twice and so
    // fails right after a good palette was read, and the fourth goes back to the very text of the
    // first, which must work again after that failure.
    const Case cases[] = {
        {"r #ff0000\n", Error::OK, {255, 0, 0, 255}},
        {"r #00ff00\n", Error::OK, {0, 255, 0, 255}},
        {"r #00ff00\nr #0000ff\n", Error::ERR_PARSE_ERROR, {}},
        {"r #ff0000\n", Error::OK, {255, 0, 0, 255}},
        {"r #ff0000 50%\n", Error::OK, {255, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.palette);
        palette = c.palette;
        // The second pass reads the same palette text again, where a shared palette could be
        // reused; colours and failures must both repeat.
        for (int twice = 0; twice < 2; ++twice) {
            PixelSheet sheet;
            std::string message;
            ASSERT_EQ(parse_pixel_sheet("size 1 1\nframe\nr\n", "res://t.pxt", read, sheet, message), c.error) << message;
            if (c.error == Error::OK) {
                EXPECT_EQ(pixel(sheet, 0, 0), c.red);
            } else {
                EXPECT_NE(message.find("in the palette"), std::string::npos) << message;
            }
        }
    }
}

TEST(PixelSheet, BrokenFilesSayWhatAndWhere) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Lines, columns and rows in the messages count from 1, frame indexes from 0. When the file
    // stops short, the line named is the last one. In the case of the sheet that is too wide,
    // frame 40 without a grid asks for 41 columns of 512 pixels, 20992 in all; with no grid line
    // to blame, the error names the size line.
    const Case cases[] = {
        {"unknown colour", "size 2 1\nframe\nkq\n", "t.pxt:3: column 2: 'q' is not in the palette"},
        {"a byte beyond ASCII", "size 3 1\nframe\nk\xe9.\n", "t.pxt:3: column 2: '\xe9' is not in the palette"},
        {"unknown colour in a later frame", "size 1 1\nframe\nk\nframe\nq\n", "t.pxt:5: column 1: 'q' is not in the palette"},
        {"ragged row", "size 3 2\nframe 0\nkkk\nkk\n", "t.pxt:4: row 2 of frame 0 is 2 characters wide; the frame is 3"},
        {"row too wide", "size 1 1\nframe\nkk\n", "t.pxt:3: row 1 of frame 0 is 2 characters wide"},
        // A short row whose next line break stands where the row should end.
        {"short row then an empty line", "size 3 2\nframe\nkk\n\nkkk\n", "t.pxt:3: row 1 of frame 0 is 2 characters wide"},
        {"short row ending \"\\r\\n\"", "size 3 1\nframe\nkk\r\n", "t.pxt:3: row 1 of frame 0 is 2 characters wide"},
        {"short last row", "size 3 2\nframe\nkkk\nk\n", "t.pxt:4: row 2 of frame 0 is 1 characters wide"},
        {"no frames", "# nothing drawn\nsize 4 4\n", "t.pxt:2: no frames"},
        {"empty file", "", "t.pxt:1: no frames"},
        {"rows missing at the end", "size 2 3\nframe\nkk\nkk\n", "t.pxt:4: the file ends after 2 of the 3 rows of frame 0"},
        {"frame before the size", "frame\nkk\n", "t.pxt:1: a frame before the size"},
        {"frame drawn twice", "size 1 1\nframe 2\nk\nframe 2\nr\n", "t.pxt:4: frame 2 is drawn twice"},
        {"frame beyond the grid", "size 1 1\ngrid 2 1\nframe 2\nk\n", "t.pxt:3: frame 2 does not fit the 2 x 1 grid"},
        {"bad frame index", "size 1 1\nframe 9999\nk\n", "t.pxt:2: frame index \"9999\" is not from 0 to 4095"},
        {"sheet too large", "size 512 512\ngrid 64 8\nframe\nk\n", "t.pxt:3: the sheet is larger than an image may be"},
        {"sheet too wide", "size 512 1\nframe 40\n" + std::string(512, 'k') + "\n",
         "t.pxt:1: the sheet is larger than an image may be"},
        {"bad size", "size 0 4\n", "t.pxt:1: size takes a width and a height from 1 to 512"},
        {"size twice", "size 1 1\nsize 2 2\n", "t.pxt:2: a second size"},
        {"bad colour", "colour z 00ffff\nsize 1 1\nframe\nz\n", "t.pxt:1: colour \"00ffff\" is not written \"#rrggbb\""},
        {"bad opacity", "colour z #00ffff 150%\n", "t.pxt:1: opacity \"150%\" is not a whole percentage"},
        {"'.' cannot be a colour", "colour . #00ffff\n", "t.pxt:1: \".\" cannot name a colour"},
        {"unknown line", "size 1 1\nfarme\n", "t.pxt:2: unknown line \"farme\""},
        {"origin outside", "size 2 2\norigin 3 0\nframe\nkk\nkk\n", "t.pxt:2: the origin (3, 0) lies outside the 2 x 2 frame"},
        {"missing palette", "palette assets/none.txt\n", "t.pxt:1: cannot read the palette res://assets/none.txt"},
        {"escaping palette", "palette ../palette.txt\n", "t.pxt:1: palette path \"../palette.txt\" is not a content path"},
        {"broken palette", "palette assets/broken_palette.txt\n",
         "t.pxt:1: in the palette: res://assets/broken_palette.txt:2: colour \"ff0000\" is not written \"#rrggbb\""},
        {"palette after frames", "size 1 1\nframe\nk\npalette assets/other.txt\n", "t.pxt:4: the palette comes before the frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelSheet untouched;
        // A marker no case asks for, so the check at the end of the loop shows whether a failed
        // parse touched the sheet.
        untouched.columns = 77;
        std::string message;
        Error e = parse_pixel_sheet(c.text, "res://assets/sprites/t.pxt", read_fake, untouched, message);
        EXPECT_EQ(e, Error::ERR_PARSE_ERROR);
        // Looks for a part of the message, since some cases give only its beginning.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // rfind with position 0 can match only at the very start, so this tests the prefix. A
        // palette error thus names the sheet's line first and the palette's own line after it.
        EXPECT_EQ(message.rfind("res://assets/sprites/t.pxt:", 0), 0u) << message;
        EXPECT_EQ(untouched.columns, 77) << "a failed parse leaves the sheet alone";
    }
}

TEST(PixelPalette, RefusesAKeyNamedTwice) {
    PixelPalette palette;
    std::string message;
    EXPECT_EQ(parse_pixel_palette("k #000000\n\nk #111111\n", "res://p.txt", palette, message), Error::ERR_PARSE_ERROR);
    EXPECT_EQ(message, "res://p.txt:3: 'k' is named twice");
    // Reuses the palette of the failed parse, so a k left over from it must not make this one look
    // like a repeat.
    ASSERT_EQ(parse_pixel_palette("k #000000 deep  outline\n", "res://p.txt", palette, message), Error::OK);
    // Entries are indexed by the key's character code. The words of the name are joined with
    // single spaces, so the double space in the text is gone.
    EXPECT_EQ(palette.entries[size_t('k')].name, "deep outline");
}

} // namespace
} // namespace eng
