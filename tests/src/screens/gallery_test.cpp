// The gallery: which files of a folder become pictures and which are refused, the two tabs and
// their focus, the full view with its stepping and turning, closing back to the thumbnail, an
// empty tab, and the forest drifting behind the front-end screens.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/image.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/screens/gallery.hpp"
#include "src/ui_elements/bg_parallax_demon_forest.hpp"
#include "src/ui_elements/gallery_img_button.hpp"
#include "tests/src/screens/screen_fixture.hpp"

namespace qv {
namespace {

using Entry = Gallery::Entry;

// Builds small picture folders in the test's user directory, points the gallery at them and drives
// it by actions, by signals and by focus. Listing and loading are tested as plain functions first;
// the remaining tests go through the whole screen, from the loading cover to browsing, the full
// view and back. Thumbnails are addressed by tab and index, so the file names are chosen to make
// the order known: in the fan art 0 is wide, 1 is tall and 2 is wide. Folder paths must be set
// before the gallery enters the tree.
class GalleryTest : public test::ScreenTest {
protected:
    // A PNG of w x h under the test's user folder.
    std::string png(const std::string& rel, int w, int h) {
        const std::string path = dir.file(rel);
        // The relative name may hold a folder, such as fan/a_wide.png, which has to exist before
        // the file is saved.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        eng::Image image;
        EXPECT_EQ(image.create(w, h), eng::Error::OK);
        image.set_pixel(0, 0, eng::Color(1, 0, 0, 1));
        EXPECT_EQ(image.save_png(path), eng::Error::OK);
        return path;
    }
    // Two wide fan-art pictures and a tall one; two official ones (or none).
    void make_folders(bool official = true) {
        png("fan/a_wide.png", 40, 20);
        png("fan/b_tall.png", 20, 40);
        png("fan/c_wide.png", 30, 20);
        // Made even when no official pictures are wanted, so that case tests an empty folder. A
        // missing folder has a test of its own.
        std::filesystem::create_directories(dir.file("official"));
        if (official) {
            png("official/x.png", 30, 20);
            png("official/y.png", 30, 20);
        }
    }
    Gallery* open_gallery() {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/screens/gallery");
        auto* gallery = dynamic_cast<Gallery*>(scene->instance());
        EXPECT_NE(gallery, nullptr);
        // The scene's own folders are replaced between instancing and adding, so the contents do
        // not depend on the pictures in the game's data.
        gallery->fanarts_folder = dir.file("fan");
        gallery->official_folder = dir.file("official");
        root()->add_child(gallery);
        tree->set_current_scene(gallery);
        // Long enough for the loading cover to go, which happens between 0.4 and 0.6 s. Callers
        // get a gallery that is already browsing.
        tree->step_seconds(0.6);
        return gallery;
    }
    static GalleryImgButton* thumb(Gallery* g, const char* tab, int i) {
        return dynamic_cast<GalleryImgButton*>(g->get_node(eng::cat("Tabs/", tab, "/Grid"))->get_child(i));
    }
    // Reads the node's own flag, not that of its parents: the touch arrows count as shown even
    // while the full view that holds them is hidden.
    static bool shown(Gallery* g, const char* path) { return g->get_node_as<eng::CanvasItem>(path)->is_visible(); }
    static std::string full_name(Gallery* g) { return g->get_node_as<eng::Label>("ImageFull/LblImageName")->get_text(); }
    // A press released on the focused thumbnail.
    void open_focused() {
        auto* focused = dynamic_cast<GalleryImgButton*>(focus_owner());
        ASSERT_NE(focused, nullptr);
        focused->emit_signal("pressed");
        settle();
    }
    void tap(const char* action) {
        inject_tap(action);
        settle();
    }
};

// Works on bare names with no files behind them, so it needs no fixture.
TEST(GalleryListing, TakesPngAndJpgOncePerNameInListingOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<Entry> entries;
    };
    // An import file stands for its picture: a.png.import gives a.png, and together with a.png
    // still one entry. Of two files with one name the first listed wins, so k.jpg hides k.png.
    // Endings are matched exactly, which leaves out .jpeg and .PNG, and a name that is empty
    // before its first dot gives no entry.
    const Case cases[] = {
        {"an image and its import file", {"a.png", "a.png.import"}, {{"a", "a.png"}}},
        {"only the import file", {"a.png.import"}, {{"a", "a.png"}}},
        {"other files", {"notes.txt", "b.jpg", "c.jpeg", "d.PNG", "e.webp", "f.png.txt"}, {{"b", "b.jpg"}}},
        {"the name is before the first dot", {"art.final.v2.png"}, {{"art", "art.final.v2.png"}}},
        {"two files of one name", {"k.jpg", "k.png"}, {{"k", "k.jpg"}}},
        {"no name at all", {".png", "..", "z.png"}, {{"z", "z.png"}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Gallery::list_images(c.files), c.entries);
    }
}

TEST_F(GalleryTest, APictureIsRefusedWithADebugLineWhenTooLargeOrNotAPicture) {
    begin();
    const std::string ok = png("ok.png", 8, 6);
    // One pixel over the limit on one side only, which keeps the file small. The edge picture has
    // exactly the limit and must load, so the limit itself is allowed.
    const std::string wide = png("wide.png", Gallery::MAX_SIDE + 1, 1);
    const std::string tall = png("tall.png", 1, Gallery::MAX_SIDE + 1);
    const std::string edge = png("edge.png", Gallery::MAX_SIDE, 1);
    const std::string noise = dir.file("noise.png");
    // The ending is right and the contents are not, so the refusal has to come from looking into
    // the file.
    ASSERT_EQ(eng::write_file_atomic(noise, std::string_view("not a picture at all")), eng::Error::OK);
    // A picture SDL_image would read, in a format the gallery does not take: a 1 x 1 BMP.
    const std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1,
                                      0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 255, 0};
    const std::string disguised = dir.file("disguised.png");
    ASSERT_EQ(eng::write_file_atomic(disguised, bmp), eng::Error::OK);
    eng::Image bmp_check;
    // Without this check the refusal below could be put down to a broken file instead of its
    // format.
    EXPECT_EQ(bmp_check.load(disguised), eng::Error::OK) << "the decoder would take it";
    // A JPG whose header claims 5000 x 10 px: refused before anything decodes it.
    const std::vector<uint8_t> jpg = {0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0xff, 0xc0, 0, 11, 8, 0, 10, 0x13, 0x88, 1, 1, 0x11, 0, 0xff, 0xd9};
    const std::string huge_jpg = dir.file("huge.jpg");
    ASSERT_EQ(eng::write_file_atomic(huge_jpg, jpg), eng::Error::OK);
    // A real JPG: its frame header comes after the other markers.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 12, 7, 32, SDL_PIXELFORMAT_RGBA32);
    // Fatal, since the surface is written to on the next line.
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 90, 40, 200, 255));
    const std::string real_jpg = dir.file("real.jpg");
    ASSERT_EQ(IMG_SaveJPG(surface, real_jpg.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    const std::string big = dir.file("big.png");
    // One byte over the size limit. The contents are no picture either, so the expected message
    // also shows that the size is judged before the format.
    ASSERT_EQ(eng::write_file_atomic(big, std::vector<uint8_t>(Gallery::MAX_FILE_BYTES + 1, 0)), eng::Error::OK);
    struct Case {
        std::string path;
        bool loads;
        const char* says;
    };
    const Case cases[] = {
        {ok, true, ""}, {edge, true, ""}, {real_jpg, true, ""}, {wide, false, "over 4096"}, {tall, false, "over 4096"},
        {noise, false, "not a PNG or JPG"}, {disguised, false, "not a PNG or JPG"}, {huge_jpg, false, "over 4096"},
        {big, false, "over 32 MiB"}, {dir.file("missing.png"), false, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each row: several rows expect the same words, and a line logged for an
        // earlier one must not count for a later one.
        eng::LogCapture log;
        eng::Ref<eng::Texture> t = Gallery::load_image(c.path);
        EXPECT_EQ(bool(t), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(log.contains(c.says)) << "the debug line says why";
        }
    }
    // Loading is not enough by itself; the textures must have the sizes that were saved, 8 x 6 and
    // 12 x 7.
    EXPECT_EQ(Gallery::load_image(ok)->get_size(), eng::Vector2(8, 6));
    EXPECT_EQ(Gallery::load_image(real_jpg)->get_size(), eng::Vector2(12, 7));
}

TEST_F(GalleryTest, TheCoverShowsWhileLoadingThenTheFirstFanArtTakesTheFocus) {
    begin();
    make_folders();
    // The scene is set up by hand because open_gallery() would already have waited past the
    // loading cover.
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/screens/gallery");
    auto* gallery = dynamic_cast<Gallery*>(scene->instance());
    gallery->fanarts_folder = dir.file("fan");
    gallery->official_folder = dir.file("official");
    root()->add_child(gallery);
    // The two waits bracket the moment of change: still loading at 0.4 s, browsing at 0.6 s.
    tree->step_seconds(0.4);
    EXPECT_TRUE(shown(gallery, "ClrRectLoading"));
    EXPECT_EQ(gallery->get_state(), Gallery::State::LOADING);
    tree->step_seconds(0.2);
    EXPECT_FALSE(shown(gallery, "ClrRectLoading"));
    EXPECT_FALSE(shown(gallery, "ImageFull"));
    EXPECT_EQ(gallery->get_state(), Gallery::State::BROWSING);
    EXPECT_EQ(focus_owner(), thumb(gallery, "FANARTS", 0));
    EXPECT_EQ(std::string(thumb(gallery, "FANARTS", 2)->get_name()), "c_wide");
    // The index stored on the thumbnail has to agree with its place in the grid.
    EXPECT_EQ(thumb(gallery, "FANARTS", 2)->node_idx, 2);
    EXPECT_EQ(gallery->get_node("Tabs/OFFICIALART/Grid")->get_child_count(), 2u);
    EXPECT_DOUBLE_EQ(thumb(gallery, "FANARTS", 0)->get_modulate().a, 1.0) << "the focused one is bright";
    EXPECT_DOUBLE_EQ(thumb(gallery, "FANARTS", 1)->get_modulate().a, GalleryImgButton::DIM);
}

TEST_F(GalleryTest, SteppingWrapsWithinTheTabWithoutASound) {
    begin();
    make_folders();
    Gallery* g = open_gallery();
    // One count serves the whole test: opening adds one, and after three steps it must still be
    // only one more.
    const size_t accept = sounds("ui_accept");
    open_focused();
    EXPECT_EQ(g->get_state(), Gallery::State::FULL_VIEW);
    EXPECT_EQ(sounds("ui_accept"), accept + 1) << "opening from a thumbnail";
    EXPECT_EQ(full_name(g), "a_wide");
    EXPECT_FALSE(shown(g, "Tabs/OFFICIALART/Grid")) << "hidden while the full view shows";
    EXPECT_EQ(focus_owner(), g->get_node("ImageFull/BtnCloseFullView"));
    // With three pictures, left of index 0 is index 2, and right of 2 is 0 again. One more step
    // right reaches index 1, the tall one.
    tap("ui_left");
    EXPECT_EQ(full_name(g), "c_wide") << "left of the first is the last of the same tab";
    tap("ui_right");
    EXPECT_EQ(full_name(g), "a_wide");
    tap("ui_right");
    EXPECT_EQ(full_name(g), "b_tall");
    EXPECT_EQ(sounds("ui_accept"), accept + 1) << "stepping is silent";
    // The texture must change along with the name: 20 x 40 is the size the tall picture was saved
    // with.
    EXPECT_EQ(g->get_node_as<eng::TextureRect>("ImageFull/ImageTextureFull")->get_texture()->get_size(), eng::Vector2(20, 40));
}

TEST_F(GalleryTest, AcceptOnAThumbnailOpensItAndCancelClosesIt) {
    begin();
    make_folders();
    Gallery* g = open_gallery();
    tap("ui_right");
    EXPECT_EQ(focus_owner(), thumb(g, "FANARTS", 1)) << "the focus moves between thumbnails by direction";
    // Here the key itself opens the picture, where open_focused() emits the signal. With no
    // stepping in between, cancel returns to the thumbnail it came from.
    tap("ui_accept");
    EXPECT_EQ(g->get_state(), Gallery::State::FULL_VIEW);
    EXPECT_EQ(full_name(g), "b_tall");
    tap("ui_cancel");
    EXPECT_EQ(g->get_state(), Gallery::State::BROWSING);
    EXPECT_EQ(focus_owner(), thumb(g, "FANARTS", 1));
}

TEST_F(GalleryTest, ConsolesHaveNoTouchArrows) {
    for (const bool console : {false, true}) {
        SCOPED_TRACE(console ? "a console" : "a computer");
        // No pictures are needed, since the arrows are set up by platform and can be read before a
        // full view opens.
        if (console) begin_again({"xbox", "console"}, {"pc"});
        else begin_again();
        Gallery* g = open_gallery();
        for (const char* arrow : {"ImageFull/ChangeImgCtrlL", "ImageFull/ChangeImgCtrlR"}) EXPECT_EQ(shown(g, arrow), !console);
    }
}

TEST_F(GalleryTest, ATabChosenByPointerTakesItsPicturesAsTheKeysDo) {
    begin();
    make_folders();
    Gallery* g = open_gallery();
    const size_t moved = sounds("ui_big_btn_focused");
    // The tab is set on the container itself, as a click would do, without the gallery's own key
    // handling. Focus, button list and the single sound must come out the same.
    g->get_node_as<eng::TabContainer>("Tabs")->set_current_tab(1);
    settle();
    EXPECT_EQ(focus_owner(), thumb(g, "OFFICIALART", 0));
    EXPECT_EQ(g->get_buttons().size(), 2u);
    EXPECT_EQ(sounds("ui_big_btn_focused"), moved + 1);
}

TEST_F(GalleryTest, ClosingTheFullViewGivesTheFocusBackToTheLastPicture) {
    begin();
    make_folders();
    Gallery* g = open_gallery();
    // Opens index 1 and steps to 2, so that the opened picture and the last one viewed differ when
    // the focus returns.
    thumb(g, "FANARTS", 1)->grab_focus();
    settle();
    open_focused();
    tap("ui_right");
    const size_t cancel = sounds("ui_cancel");
    tap("ui_cancel");
    EXPECT_EQ(g->get_state(), Gallery::State::BROWSING);
    EXPECT_FALSE(shown(g, "ImageFull"));
    EXPECT_TRUE(shown(g, "Tabs/OFFICIALART/Grid"));
    EXPECT_EQ(sounds("ui_cancel"), cancel + 1);
    EXPECT_EQ(focus_owner(), thumb(g, "FANARTS", 2)) << "the picture stepped to";
    // The cancel that closes the view must not also be taken as leaving the gallery. Waiting here
    // would reveal a change of scene already under way.
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/gallery") << "closing is not leaving";
}

TEST_F(GalleryTest, TheCloseButtonClosesOnlyOnTouchScreens) {
    for (const bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "a phone" : "a computer");
        if (mobile) begin_again({"mobile"}, {"pc"});
        else begin_again();
        make_folders();
        Gallery* g = open_gallery();
        open_focused();
        // The signal is sent on the computer as well, where the button must do nothing and the
        // full view must stay.
        g->get_node_as<eng::BaseButton>("ImageFull/BtnCloseFullView")->emit_signal("pressed");
        settle();
        EXPECT_EQ(g->get_state(), mobile ? Gallery::State::BROWSING : Gallery::State::FULL_VIEW);
    }
}

TEST_F(GalleryTest, TheTurnButtonIsForTallPicturesOnPhonesAndTheHandheld) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> present, absent;
        bool handheld;
        int picture;
        bool turnable;
    };
    // Turning needs both a tall picture and a device that can be held upright. Index 1 is 20 x 40
    // and index 0 is 40 x 20, so the last row fails on the shape alone and the first on the device
    // alone.
    const Case cases[] = {
        {"a tall picture on a computer", {"pc"}, {"mobile"}, false, 1, false},
        {"a tall picture on a phone", {"mobile"}, {"pc"}, false, 1, true},
        {"a tall picture on the handheld", {"pc"}, {"mobile"}, true, 1, true},
        {"a wide picture on a phone", {"mobile"}, {"pc"}, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are written for every row and before the restart, so the handheld's setting
        // does not carry over to the row after it.
        fakes->store().running = c.handheld;
        fakes->store().handheld = c.handheld;
        begin_again(c.present, c.absent);
        make_folders();
        Gallery* g = open_gallery();
        thumb(g, "FANARTS", c.picture)->grab_focus();
        settle();
        open_focused();
        EXPECT_EQ(shown(g, "ImageFull/BtnRotateImage"), c.turnable);
        // Where turning is not offered the key must do nothing. Otherwise the turned picture takes
        // the place of the upright one, so exactly one of the two shows.
        tap("ui_select");
        EXPECT_EQ(g->is_turned(), c.turnable);
        EXPECT_EQ(shown(g, "ImageFull/RectCtrlFullRotated"), c.turnable);
        EXPECT_EQ(shown(g, "ImageFull/ImageTextureFull"), !c.turnable);
        tap("ui_select");
        EXPECT_FALSE(g->is_turned()) << "a second press turns it back";
        // While browsing, the same key opens the endings, so the full view has to keep it for
        // itself.
        EXPECT_EQ(scene_path(), "res://src/screens/gallery") << "ui_select in the full view never leaves for the endings";
    }
}

TEST_F(GalleryTest, TabsSwitchBothWaysWithTheirSoundAndFocus) {
    begin();
    make_folders();
    Gallery* g = open_gallery();
    // Starts on the third picture, so that coming back to the tab shows whether the focus goes to
    // the first one or to the one left behind. The first is expected.
    thumb(g, "FANARTS", 2)->grab_focus();
    settle();
    const size_t moved = sounds("ui_big_btn_focused");
    tap("ui_focus_next");
    EXPECT_EQ(g->get_current_tab(), 1);
    EXPECT_EQ(focus_owner(), thumb(g, "OFFICIALART", 0));
    EXPECT_EQ(sounds("ui_big_btn_focused"), moved + 1);
    EXPECT_EQ(g->get_buttons().size(), 2u);
    tap("ui_focus_next");
    EXPECT_EQ(g->get_current_tab(), 0) << "wraps back to the fan art";
    EXPECT_EQ(focus_owner(), thumb(g, "FANARTS", 0));
    // With two tabs, going back from the first also lands on the second.
    tap("ui_focus_prev");
    EXPECT_EQ(g->get_current_tab(), 1) << "and the other way";
    open_focused();
    // Two steps over two pictures lead from x to y and back to x. Stepping on into the fan art
    // would end on another name.
    tap("ui_right");
    tap("ui_right");
    EXPECT_EQ(full_name(g), "x") << "stepping stays within the official art";
}

TEST_F(GalleryTest, AnEmptyTabHasNoFocusAndTheKeysStillWork) {
    begin();
    make_folders(false);
    Gallery* g = open_gallery();
    tap("ui_focus_next");
    EXPECT_EQ(g->get_current_tab(), 1);
    EXPECT_TRUE(g->get_buttons().empty());
    // The focus may be nowhere or on something else, as long as it is not on a thumbnail of the
    // tab just left.
    EXPECT_EQ(dynamic_cast<GalleryImgButton*>(focus_owner()), nullptr);
    // With no pictures there is nothing to step to or open, and both keys must leave the gallery
    // browsing.
    tap("ui_left");
    tap("ui_accept");
    EXPECT_EQ(g->get_state(), Gallery::State::BROWSING);
    // Going back to the full tab has to restore a focus, although the empty one had none to hand
    // over.
    tap("ui_focus_prev");
    EXPECT_EQ(focus_owner(), thumb(g, "FANARTS", 0));
    tap("ui_focus_next");
    // Leaving is tried from the empty tab on purpose: cancel must work without a focused
    // thumbnail.
    tap("ui_cancel");
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/main_menu");
}

TEST_F(GalleryTest, EmptyFoldersAndMissingOnesGiveAnEmptyButWorkingGallery) {
    begin();
    // The loading must still finish and uncover the gallery when there is nothing to load.
    Gallery* g = open_gallery(); // neither folder exists
    EXPECT_EQ(g->get_state(), Gallery::State::BROWSING);
    EXPECT_TRUE(g->get_buttons().empty());
    tap("ui_focus_next");
    // The way to the endings is open from an empty tab too.
    tap("ui_select");
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/gallery_endings");
}

TEST_F(GalleryTest, TheShippedGalleryShowsItsPictures) {
    begin();
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/screens/gallery");
    auto* g = dynamic_cast<Gallery*>(scene->instance());
    // The folders are left as the scene sets them. At least two pictures a tab are asked for, not
    // an exact number, so adding more does not break the test.
    root()->add_child(g);
    tree->step_seconds(0.6);
    EXPECT_GE(g->get_node("Tabs/FANARTS/Grid")->get_child_count(), 2u);
    EXPECT_GE(g->get_node("Tabs/OFFICIALART/Grid")->get_child_count(), 2u);
}

TEST_F(GalleryTest, TheForestDriftsLeftTwentyPixelsASecond) {
    begin();
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/bg_parallax_demon_forest");
    auto* forest = dynamic_cast<BgParallaxDemonForest*>(scene->instance());
    ASSERT_NE(forest, nullptr);
    // Coloured before it enters the tree; the layers must take the colour over as their own, which
    // is checked on two of them.
    forest->modulate = eng::Color(0.5, 0.5, 1, 1);
    root()->add_child(forest);
    tree->step_seconds(1.0);
    // The offset is summed up over many small steps, so it is compared with a tolerance. The
    // vertical offset is never moved and must be exactly 0.
    EXPECT_NEAR(forest->get_scroll_offset().x, -20.0, 1e-6);
    EXPECT_DOUBLE_EQ(forest->get_scroll_offset().y, 0.0);
    for (const char* layer : {"ParallaxLayer1", "ParallaxLayer4"})
        EXPECT_EQ(forest->get_node_as<eng::CanvasItem>(layer)->get_modulate(), eng::Color(0.5, 0.5, 1, 1));
}

} // namespace
} // namespace qv
