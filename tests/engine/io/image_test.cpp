/*
 * Checks Image as a block of RGBA bytes: creation, pixel access, PNG encoding and decoding,
 * scaling, and pixels that are only made when first read. pattern_image supplies known pixels for
 * round trips, while the scaling tests use explicit bytes worked out by hand. CountedFill produces
 * the same pattern through a deferred fill and counts its runs, so deferred and filled images can
 * be compared directly. A rule tested throughout is that a refused call leaves the image as it
 * was. Only the tests on the ImageFiles fixture touch image files on disk.
 */
#include "engine/io/image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/io/file_access.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

// The eight bytes that start every PNG. Used to recognise the encoder's output and to build a file
// that is broken only after a valid start.
const uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Every pixel different, alpha included (0, partial and full), so a swapped channel, a flipped
// row or premultiplied alpha shows.
Ref<Image> pattern_image(int w, int h) {
    Ref<Image> img = Ref<Image>::make();
    // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns a
    // value.
    EXPECT_EQ(img->create(w, h), Error::OK);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // In a 4-wide image, pixel (1, 2) becomes red 42, green 129, blue 26 and alpha 9 * 17
            // = 153. Pixel (0, 0) has alpha 0 but a colour that is not black, which premultiplying
            // would destroy. Alpha reaches 255 at the sixteenth pixel, so smaller images contain
            // no opaque one.
            img->set_pixel(x, y, Color::from_rgba8((x * 37 + 5) % 256, (y * 59 + 11) % 256, (x * y * 13) % 256,
                                                   (x + y * w) * 17 % 256));
        }
    }
    return img;
}

// 2 x 2 from explicit bytes, for tests that compute expected pixels by hand.
std::vector<uint8_t> rgba(std::initializer_list<int> bytes) { return {bytes.begin(), bytes.end()}; }

// A temporary folder for the tests that save or load by name; the tests on memory alone use the
// plain TEST form.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.ok()); }
    std::string path(const std::string& name) const { return _dir.file(name); }

private:
    TempDir _dir{"qv_image_test"};
};

// 3 x 2 pixels of four bytes make the 24 zeros. The refusals run on an image that already has a
// size, to show that it survives them.
TEST(Image, CreateGivesTransparentBlackAndRefusesBadSizes) {
    Image img;
    EXPECT_TRUE(img.is_empty());
    ASSERT_EQ(img.create(3, 2), Error::OK);
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.height(), 2);
    EXPECT_EQ(img.data(), std::vector<uint8_t>(24, 0));
    // One side at a time is bad, either negative or just one above the limit, so that each check
    // has to work by itself.
    for (auto [w, h] : {std::pair{-1, 2}, {2, -1}, {Image::MAX_SIDE + 1, 1}, {1, Image::MAX_SIDE + 1}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EXPECT_EQ(img.create(w, h), Error::ERR_INVALID_PARAMETER);
        EXPECT_EQ(img.width(), 3) << "unchanged";
    }
    // A zero side is allowed and gives the empty image. Both sides then become 0, so the height of
    // 5 is not remembered.
    ASSERT_EQ(img.create(0, 5), Error::OK);
    EXPECT_TRUE(img.is_empty());
    EXPECT_EQ(img.height(), 0);
}

// The length must match exactly: the same 8 bytes fit 2 x 1, are too many for 1 x 1 (4) and too
// few for 3 x 1 (12).
TEST(Image, CreateFromDataNeedsExactlyFourBytesAPixel) {
    Image img;
    std::vector<uint8_t> bytes = rgba({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(img.create_from_data(2, 1, bytes), Error::OK);
    EXPECT_EQ(img.data(), bytes);
    EXPECT_EQ(img.get_pixel(1, 0), Color::from_rgba8(5, 6, 7, 8));
    EXPECT_EQ(img.create_from_data(1, 1, bytes), Error::ERR_INVALID_PARAMETER);
    EXPECT_EQ(img.create_from_data(3, 1, bytes), Error::ERR_INVALID_PARAMETER);
    EXPECT_EQ(img.data(), bytes) << "unchanged after a refusal";
}

TEST(Image, PixelsRoundToBytesAndOutOfRangeIsHarmless) {
    Image img;
    ASSERT_EQ(img.create(2, 2), Error::OK);
    // Pixel (1, 0) occupies bytes 4 to 7. Components outside 0 to 1 are clamped, so 1.5 gives 255
    // and -0.2 gives 0; 0.2 * 255 is exactly 51.
    img.set_pixel(1, 0, Color(1.5, -0.2, 0.5, 0.2));
    EXPECT_EQ(img.data()[4], 255);
    EXPECT_EQ(img.data()[5], 0);
    EXPECT_EQ(img.data()[6], 128); // 127.5 rounds up
    EXPECT_EQ(img.data()[7], 51);
    const std::vector<uint8_t> before = img.data();
    // One step outside on each side. (2, 0) is the interesting one: without a check on x, its
    // offset would be 8, which is pixel (0, 1), and the write would land inside the buffer
    // unnoticed. Reads outside give transparent and writes do nothing.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        img.set_pixel(x, y, Color::WHITE);
        EXPECT_EQ(img.get_pixel(x, y), Color::TRANSPARENT);
    }
    EXPECT_EQ(img.data(), before);
}

// PNG loses nothing, so the bytes must be identical. The sides differ, so exchanged width and
// height would show.
TEST(Image, PngBufferDecodesToTheSamePixels) {
    Ref<Image> img = pattern_image(7, 5);
    std::vector<uint8_t> png = img->save_png_to_buffer();
    ASSERT_GT(png.size(), sizeof PNG_SIGNATURE);
    EXPECT_TRUE(std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), png.begin()));
    Image back;
    ASSERT_EQ(back.load_from_buffer(png), Error::OK);
    EXPECT_EQ(back.width(), 7);
    EXPECT_EQ(back.height(), 5);
    EXPECT_EQ(back.data(), img->data());
}

// 3 x 2, indexed: palette red, green, blue with alphas 255, 128, 0; pixel (x, y) is entry (x + y) % 3.
// Pixel art is often saved this way.
const uint8_t INDEXED_PNG[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03, 0x00, 0x00, 0x00, 0xaa, 0xaa, 0x96, 0x28, 0x00, 0x00, 0x00,
    0x09, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x2d, 0x4a, 0xcd, 0x8a,
    0x00, 0x00, 0x00, 0x03, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x80, 0x00, 0x7f, 0x6d, 0x68, 0x78, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x60, 0x64, 0x02, 0x21, 0x00, 0x00, 0x1f, 0x00, 0x07,
    0xd6, 0xe9, 0x51, 0x66, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

TEST(Image, IndexedPngKeepsItsPaletteAlpha) {
    Image img;
    // The loader must turn palette entries into full RGBA, taking alpha from the palette as well.
    ASSERT_EQ(img.load_from_buffer(INDEXED_PNG), Error::OK);
    ASSERT_EQ(img.width(), 3);
    ASSERT_EQ(img.height(), 2);
    const Color palette[] = {Color::from_rgba8(255, 0, 0, 255), Color::from_rgba8(0, 255, 0, 128),
                             Color::from_rgba8(0, 0, 255, 0)};
    for (int y = 0; y < 2; ++y) {
        // Pixel (2, 1) is entry 3 % 3 = 0, opaque red. Pixel (2, 0) is entry 2, whose blue must
        // survive although its alpha is 0.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(img.get_pixel(x, y), palette[(x + y) % 3]) << x << "," << y;
    }
}

TEST(Image, EmptyImageHasNoPng) {
    Image img;
    // An empty buffer is the signal for nothing to encode; the call returns no error code.
    EXPECT_TRUE(img.save_png_to_buffer().empty());
}

TEST(Image, EveryTruncationOfAPngIsRefused) {
    std::vector<uint8_t> png = pattern_image(9, 6)->save_png_to_buffer();
    // The pixels end with the last data chunk; only the 12-byte end marker may go missing.
    const size_t pixels_end = png.size() - 12;
    // Starts at 0, so the empty buffer is covered too. The end marker is 12 bytes because it
    // carries no data: four for the length, four for the type and four for the checksum. Cuts
    // inside it are not tested, since all pixels are there by then.
    for (size_t cut = 0; cut < pixels_end; ++cut) {
        Image img;
        ASSERT_EQ(img.create(1, 1), Error::OK);
        // A decoder that hands out the rows it managed to read would pass for a shorter image; a
        // partial file must count as corrupt. The 1 x 1 image made before shows that nothing of it
        // was taken over.
        EXPECT_EQ(img.load_from_buffer(std::span(png.data(), cut)), Error::ERR_FILE_CORRUPT) << cut;
        EXPECT_EQ(img.width(), 1) << "unchanged";
    }
}

TEST(Image, CorruptBytesAreRefused) {
    std::vector<uint8_t> png = pattern_image(9, 6)->save_png_to_buffer();
    std::vector<uint8_t> flipped = png;
    flipped[flipped.size() / 2] ^= 0x5A; // inside the compressed pixels: a checksum catches it
    std::vector<uint8_t> garbage(300);
    // Begins with 7, so the data does not even start like a PNG.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    std::vector<uint8_t> signature_only(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE));
    // A valid signature followed by nonsense gets past recognising the format and has to fail in
    // the decoding itself.
    signature_only.resize(64, 0xFF);
    for (const auto* bytes : {&flipped, &garbage, &signature_only}) {
        Image img;
        EXPECT_EQ(img.load_from_buffer(*bytes), Error::ERR_FILE_CORRUPT);
        EXPECT_TRUE(img.is_empty());
    }
}

TEST(Image, ShrinkX2AveragesBlocksAndDropsAnOddEdge) {
    // 3 x 3: the 2 x 2 block at the top left survives, the odd column and row go.
    Image img;
    // The 99s fill the column and row that are dropped; if any of them entered the average, each
    // channel would come out wrong.
    ASSERT_EQ(img.create_from_data(3, 3, rgba({
                                             0, 0, 0, 255,     10, 20, 30, 255,  99, 99, 99, 99, //
                                             100, 0, 1, 0,     30, 40, 50, 1,    99, 99, 99, 99, //
                                             99, 99, 99, 99,   99, 99, 99, 99,   99, 99, 99, 99, //
                                         })),
              Error::OK);
    img.shrink_x2();
    ASSERT_EQ(img.width(), 1);
    ASSERT_EQ(img.height(), 1);
    // (0+10+100+30+2)/4 = 35, (0+20+0+40+2)/4 = 15, (0+30+1+50+2)/4 = 20, (255+255+0+1+2)/4 = 128
    EXPECT_EQ(img.data(), rgba({35, 15, 20, 128}));

    Ref<Image> odd = pattern_image(7, 5);
    odd->shrink_x2();
    // Halves are rounded down: 7 becomes 3 and 5 becomes 2.
    EXPECT_EQ(odd->width(), 3);
    EXPECT_EQ(odd->height(), 2);
}

// The height of 1 cannot be halved and stays 1, so the averaging works along the row only: 10 and
// 20 give 15. The 90 is the odd column and is dropped.
TEST(Image, ShrinkX2NeverGoesBelowOnePixel) {
    Image img;
    ASSERT_EQ(img.create_from_data(3, 1, rgba({10, 0, 0, 255, 20, 0, 0, 255, 90, 0, 0, 255})), Error::OK);
    img.shrink_x2();
    ASSERT_EQ(img.width(), 1);
    ASSERT_EQ(img.height(), 1);
    EXPECT_EQ(img.data(), rgba({15, 0, 0, 255}));
    // At 1 x 1 a further call changes nothing, so shrinking in a loop cannot end in an empty
    // image.
    img.shrink_x2();
    EXPECT_EQ(img.data(), rgba({15, 0, 0, 255}));
}

TEST(Image, ResizeSamplesTheNearestPixel) {
    Image img;
    ASSERT_EQ(img.create_from_data(2, 2, rgba({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4})), Error::OK);
    img.resize(4, 3);
    ASSERT_EQ(img.width(), 4);
    ASSERT_EQ(img.height(), 3);
    // A target pixel takes the source pixel under its centre. Going from 2 to 4 columns, the
    // centres fall at 0.25, 0.75, 1.25 and 1.75, so each column appears twice. Going from 2 to 3
    // rows, the middle centre falls at exactly 1.0, on the border, and takes the second row.
    const int expected[3][4] = {{1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(img.data()[(y * 4 + x) * 4], expected[y][x]) << x << "," << y;
    }
    // Shrinking takes each target pixel's centre: columns 1 and 3 of four.
    ASSERT_EQ(img.create_from_data(4, 1, rgba({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0})), Error::OK);
    // From 4 to 2 columns the centres fall at 1.0 and 3.0, so the values 2 and 4 are kept. Nothing
    // is averaged, unlike in shrink_x2.
    img.resize(2, 1);
    EXPECT_EQ(img.data(), rgba({2, 0, 0, 0, 4, 0, 0, 0}));
    // Differs from create, where a zero side empties the image.
    img.resize(0, 1);
    EXPECT_EQ(img.width(), 2) << "a zero size is refused";
}

// ---------------------------------------------------------------- pixels made at the first read

// A fill that writes pattern_image's pixels and counts its runs.
struct CountedFill {
    // Shared with the fillers, so the count stays readable after an image has dropped its fill.
    // Its use_count also shows whether an image still holds one: 1 means that only this struct is
    // left.
    std::shared_ptr<int> runs = std::make_shared<int>(0);
    Image::Filler filler() const {
        // Captures its own copy of the pointer and not the struct, so the filler stays valid
        // however long an image keeps it.
        return [runs = runs](std::span<uint8_t> out) {
            ++*runs;
            Ref<Image> pattern = pattern_image(4, 3);
            // The fill is fixed to 4 x 3, so it expects a span of 48 bytes. An image that defers
            // it with another size and then reads its pixels fails here.
            ASSERT_EQ(out.size(), pattern->data().size());
            std::copy(pattern->data().begin(), pattern->data().end(), out.begin());
        };
    }
};

TEST(Image, DeferredPixelsAreMadeOnceAtTheFirstRead) {
    CountedFill fill;
    Image img;
    ASSERT_EQ(img.defer_data(4, 3, fill.filler()), Error::OK);
    // Taken while the pixels are still pending, to compare with the version after they have been
    // made.
    const uint64_t version = img.get_version();
    EXPECT_EQ(img.width(), 4);
    EXPECT_EQ(img.height(), 3);
    EXPECT_FALSE(img.is_empty());
    EXPECT_TRUE(img.has_pending_data());
    EXPECT_EQ(*fill.runs, 0) << "size questions make no pixels";

    // Reading through a const reference: the const getters must be able to run the fill too.
    const Image& seen = img;
    // Asking for a single pixel fills the whole image, since the fill writes all pixels at once.
    EXPECT_EQ(seen.get_pixel(1, 2), pattern_image(4, 3)->get_pixel(1, 2));
    EXPECT_EQ(*fill.runs, 1);
    EXPECT_FALSE(img.has_pending_data());
    EXPECT_EQ(fill.runs.use_count(), 1) << "the fill is released once it ran";
    EXPECT_EQ(img.data(), pattern_image(4, 3)->data());
    // Making the pixels is not a change, so anything that remembers the version must not see the
    // image as new.
    EXPECT_EQ(img.get_version(), version) << "the pixels are what that version stood for";
    EXPECT_EQ(*fill.runs, 1) << "never made twice";
}

// Every write, resize and save gives on a deferred image what it gives on one already filled.
TEST(Image, DeferredImageChangesAsAFilledOne) {
    struct Case {
        const char* what;
        std::function<void(Image&)> change;
    };
    // A write has to run the fill before it stores its pixel; a fill running later would overwrite
    // it. The PNG round trip needs the pixels for saving, so its fill runs before the load
    // replaces them.
    const Case cases[] = {
        {"set_pixel", [](Image& i) { i.set_pixel(2, 1, Color::from_rgba8(9, 8, 7, 6)); }},
        {"set_pixel outside", [](Image& i) { i.set_pixel(4, 0, Color::WHITE); }},
        {"resize", [](Image& i) { i.resize(7, 2); }},
        {"shrink_x2", [](Image& i) { i.shrink_x2(); }},
        {"png round trip", [](Image& i) { ASSERT_EQ(i.load_from_buffer(i.save_png_to_buffer()), Error::OK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedFill fill;
        Image deferred;
        ASSERT_EQ(deferred.defer_data(4, 3, fill.filler()), Error::OK);
        Ref<Image> filled = pattern_image(4, 3);
        c.change(deferred);
        c.change(*filled);
        EXPECT_EQ(deferred.width(), filled->width());
        EXPECT_EQ(deferred.height(), filled->height());
        EXPECT_EQ(deferred.data(), filled->data());
        // The comparison above has read the pixels by now, so exactly one run is due, whether the
        // change itself or that read caused it.
        EXPECT_EQ(*fill.runs, 1);
    }
}

// What replaces a deferred image's pixels makes the fill moot: it never runs. A failed load
// replaces nothing, so the fill still does.
TEST(Image, ReplacingDeferredPixelsDropsTheFill) {
    const std::vector<uint8_t> png = pattern_image(2, 1)->save_png_to_buffer();
    std::vector<uint8_t> swapped_out;
    // runs is the number of fills expected once the pixels have been read, and width tells whether
    // the old image (4) or its replacement is in place.
    struct Case {
        const char* what;
        std::function<Error(Image&)> replace;
        Error error;
        int runs;
        int width;
    };
    const Case cases[] = {
        {"create", [](Image& i) { return i.create(2, 2); }, Error::OK, 0, 2},
        {"create_from_data", [](Image& i) { return i.create_from_data(1, 1, rgba({1, 2, 3, 4})); }, Error::OK, 0, 1},
        {"exchange_data",
         [&](Image& i) {
             // The vector goes in with the new pixels and would come back with the old ones. It
             // lives outside the table so that it can be examined after the loop.
             swapped_out = rgba({1, 2, 3, 4});
             return i.exchange_data(1, 1, swapped_out);
         },
         Error::OK, 0, 1},
        {"load_from_buffer", [&](Image& i) { return i.load_from_buffer(png); }, Error::OK, 0, 2},
        {"another defer_data", [](Image& i) { return i.defer_data(5, 1, [](std::span<uint8_t>) {}); }, Error::OK, 0, 5},
        {"failed load", [](Image& i) { return i.load_from_buffer(rgba({1, 2, 3})); }, Error::ERR_FILE_CORRUPT, 1, 4},
        {"refused create", [](Image& i) { return i.create(-1, 1); }, Error::ERR_INVALID_PARAMETER, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedFill fill;
        Image img;
        ASSERT_EQ(img.defer_data(4, 3, fill.filler()), Error::OK);
        ASSERT_EQ(c.replace(img), c.error);
        EXPECT_EQ(img.width(), c.width);
        // Reading data() here is what triggers a fill that is still pending, so the run count must
        // be checked after this line. For the second defer_data the size is 5 * 1 * 4 = 20 bytes,
        // although its own fill writes nothing.
        EXPECT_EQ(img.data().size(), size_t(img.width() * img.height() * 4));
        EXPECT_EQ(*fill.runs, c.runs);
        if (c.runs == 0) {
            // Dropping must also release whatever the fill captured, not just skip the call.
            EXPECT_EQ(fill.runs.use_count(), 1) << "the dropped fill is released";
        }
    }
    EXPECT_TRUE(swapped_out.empty()) << "pixels never made are not made to be handed back";
}

TEST(Image, DeferDataRefusesBadSizesAndNoFill) {
    CountedFill fill;
    Image img;
    // Starts from real pixels, so a refused call that discarded them or left a fill pending would
    // show.
    ASSERT_EQ(img.create_from_data(1, 1, rgba({1, 2, 3, 4})), Error::OK);
    struct Case {
        int w, h;
        bool with_fill;
    };
    // The last case has a valid size and fails only because the filler is empty.
    for (const Case& c : {Case{-1, 2, true}, {2, -1, true}, {Image::MAX_SIDE + 1, 1, true}, {2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.with_fill ? "" : " without a fill"));
        EXPECT_EQ(img.defer_data(c.w, c.h, c.with_fill ? fill.filler() : Image::Filler()), Error::ERR_INVALID_PARAMETER);
        EXPECT_FALSE(img.has_pending_data());
        EXPECT_EQ(img.data(), rgba({1, 2, 3, 4})) << "unchanged";
    }
    // A zero side is accepted as in create. The fill is released at once instead of being kept for
    // a read that has nothing to make.
    ASSERT_EQ(img.defer_data(0, 3, fill.filler()), Error::OK);
    EXPECT_TRUE(img.is_empty());
    EXPECT_EQ(img.height(), 0);
    EXPECT_TRUE(img.data().empty());
    EXPECT_EQ(*fill.runs, 0) << "an empty image has nothing to fill";
    EXPECT_EQ(fill.runs.use_count(), 1);
}

TEST_F(ImageFiles, SavePngThenLoadKeepsPixels) {
    Ref<Image> img = pattern_image(5, 3);
    ASSERT_EQ(img->save_png(path("shot.png")), Error::OK);
    Image back;
    ASSERT_EQ(back.load(path("shot.png")), Error::OK);
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.data(), img->data());
    Image empty;
    // The empty image is refused before anything is written, so no file of zero length is left
    // behind.
    EXPECT_EQ(empty.save_png(path("empty.png")), Error::ERR_INVALID_DATA);
    EXPECT_FALSE(file_exists(path("empty.png")));
}

// Saving by hand through the buffer and write_file_atomic must be as good as save_png, for callers
// that want the bytes themselves.
TEST_F(ImageFiles, BufferWrittenToAFileLoadsBack) {
    Ref<Image> img = pattern_image(4, 4);
    std::vector<uint8_t> png = img->save_png_to_buffer();
    ASSERT_EQ(write_file_atomic(path("a.png"), std::span<const uint8_t>(png)), Error::OK);
    Image back;
    ASSERT_EQ(back.load(path("a.png")), Error::OK);
    EXPECT_EQ(back.data(), img->data());
}

TEST_F(ImageFiles, JpegLoadsAsOpaqueRgba) {
    // Flat colour, so the lossy encoding has nothing to smear.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // The colour has three clearly different channels, so a swapped order would exceed the
    // tolerance below.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 90, 255));
    ASSERT_EQ(IMG_SaveJPG(surface, path("p.jpg").c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    Image img;
    ASSERT_EQ(img.load(path("p.jpg")), Error::OK);
    ASSERT_EQ(img.width(), 16);
    ASSERT_EQ(img.height(), 8);
    // Pixel (5, 3) lies at (3 * 16 + 5) * 4 = 212 bytes.
    const uint8_t* p = img.data().data() + (3 * 16 + 5) * 4;
    // Even a flat colour can shift a little through the colour conversion and quantisation of
    // JPEG, so a small tolerance is needed. Alpha is compared exactly, because JPEG stores none
    // and the loader has to supply 255.
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[1], 40, 4);
    EXPECT_NEAR(p[2], 90, 4);
    EXPECT_EQ(p[3], 255);
}

// load passes on the error of the file read when there is nothing to decode, and reports
// corruption only when the file was read but is no image. Callers can thus tell a missing picture
// from a broken one.
TEST_F(ImageFiles, MissingFileKeepsItsReadError) {
    Image img;
    EXPECT_EQ(img.load(path("none.png")), Error::ERR_FILE_NOT_FOUND);
    ASSERT_EQ(write_file_atomic(path("text.png"), std::string_view("not an image")), Error::OK);
    EXPECT_EQ(img.load(path("text.png")), Error::ERR_FILE_CORRUPT);
}

} // namespace
} // namespace eng
