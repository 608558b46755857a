// The arcade machine's loader: which game its gate lets run, the hint rows, the chords, and that
// it leaves once and takes its game with it.
#include "src/ui_elements/minigame_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/file_access.hpp"
#include "engine/scene/canvas_item.hpp"
#include "src/autoload/achievments.hpp"
#include "stages/wasm/wasm_load.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Reads a compiled module by its bare name from the test module directory. The check is EXPECT
// because ASSERT returns without a value and so compiles only in void functions.
std::vector<uint8_t> module_bytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(eng::read_file(std::string(QV_WASM_MODULE_DIR) + "/" + name + ".wasm", bytes), eng::Error::OK) << name;
    return bytes;
}

// Replaces the whole file. Without trunc stated, binary alone would leave that to the stream's
// default; binary itself keeps newline translation from altering bytes, which would change the
// digest the gate compares.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Each test first settles the platform tags with start() or restart(), then puts a module at
// module_path() or leaves it out, and only then opens the loader, since the choice of game is
// already made when open_loader returns.
class MinigameLoaderTest : public test::FrontEndTest {
protected:
    // A loader over `path`, expecting `digest`, added as the arcade room adds it.
    MinigameLoader* open_loader(const std::string& path, const std::string& digest) {
        // A scene that does not load, or whose root is another type, fails the test and yields
        // null, so callers assert on the result before they use it.
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/minigame_loader");
        EXPECT_TRUE(scene);
        if (!scene) return nullptr;
        auto* loader = dynamic_cast<MinigameLoader*>(scene->instance());
        EXPECT_NE(loader, nullptr);
        if (!loader) return nullptr;
        // Path and digest go in before add_child, so that they are in place when the loader enters
        // the tree and picks its game. Set afterwards, they would come too late for that choice.
        loader->wasm_path = path;
        loader->expected_digest = digest;
        root()->add_child(loader);
        settle();
        return loader;
    }
    // Looks up a node by its path under the loader. A path that matches nothing fails the test and
    // then reads as hidden, so the test goes on without touching a null pointer.
    bool shown(MinigameLoader* loader, const char* path) {
        auto* item = loader->get_node_as<eng::CanvasItem>(path);
        EXPECT_NE(item, nullptr) << path;
        return item && item->is_visible();
    }
    bool ach14() const { return Achievments::singleton()->is_ach_unlocked("ach14"); }

    // One fixed name for whichever module a test writes. The name plays no part in the gate: tests
    // put several different modules here and tell them apart by digest.
    std::string module_path() const { return dir.file("doom.wasm"); }
};

constexpr const char* ROW5 = "ControlMenu/MarginContainer/VBoxContainer/HBoxContainer5";
constexpr const char* ROW4 = "ControlMenu/MarginContainer/VBoxContainer/HBoxContainer4";

// Each row changes one condition of the gate and then checks everything that depends on its
// verdict: the running game, its parent, the hint row and the achievement. The module runs only
// with a pc tag, a file present and a matching, non-empty digest.
TEST_F(MinigameLoaderTest, GateDecidesWhichGameRuns) {
    const std::vector<uint8_t> good = module_bytes("recorder");
    const std::string digest = eng::sha256_hex(good);
    std::vector<uint8_t> changed = good;
    // Flips the lowest bit of the middle byte. The length stays the same, so the file looks alike
    // in size and only its digest gives the change away.
    changed[changed.size() / 2] ^= 0x01;
    struct Case {
        const char* name;
        // Whether a file is written at all. When it is false the row's bytes are not used.
        bool file;
        std::vector<uint8_t> bytes;
        std::initializer_list<std::string> present;
        std::initializer_list<std::string> absent;
        std::string expected;
        // The gate's verdict, and the expected value of every check in the loop that can differ
        // between the two games.
        bool module_runs;
    };
    const Case cases[] = {
        {"no file", false, good, {"pc"}, {}, digest, false},
        {"not a pc build", true, good, {}, {"pc"}, digest, false},
        {"a phone", true, good, {"mobile"}, {"pc"}, digest, false},
        {"one byte changed", true, changed, {"pc"}, {}, digest, false},
        {"no digest in the build", true, good, {"pc"}, {}, "", false},
        {"the expected module", true, good, {"pc"}, {}, digest, true},
        {"the digest in capitals", true, good, {"pc"}, {}, [&] {
             // The same digest with its letters raised, to show that the comparison ignores case.
             // The cast to unsigned char matters because toupper is undefined for a negative char.
             std::string upper = digest;
             for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
             return upper;
         }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.present, c.absent);
        // Clears what an earlier row may have left, so that a row without a file really has none.
        // Removing a path that does not exist is not an error here.
        std::filesystem::remove(module_path());
        if (c.file) write_bytes(module_path(), c.bytes);
        MinigameLoader* loader = open_loader(module_path(), c.expected);
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(loader->get_game(), nullptr);
        // The cast doubles as a test of the game's type: null means that the built-in game was
        // chosen, which the checks below compare with the row's verdict.
        auto* host = dynamic_cast<WasmLoad*>(loader->get_game());
        EXPECT_EQ(loader->is_running_module(), c.module_runs);
        EXPECT_EQ(host != nullptr, c.module_runs);
        if (!c.module_runs) {
            EXPECT_EQ(loader->get_game()->get_filename(), eng::cat("res://", MinigameLoader::BUILTIN_GAME));
        }
        // Whichever game was picked hangs under the same viewport, so the loader's display and its
        // clean-up need not know which one it is.
        EXPECT_EQ(loader->get_game()->get_parent(), loader->get_node("ViewportContainer/Viewport"));
        EXPECT_EQ(shown(loader, ROW5), c.module_runs);
        // On a pc build only the accepted module unlocks it (elsewhere the table has no such entry).
        EXPECT_EQ(ach14(), c.module_runs);
        // Unlocks are cleared so that the next row starts locked; otherwise one accepted module
        // would make later refusals look accepted. The loader is freed at once, not queued, so
        // none is left when the next row restarts.
        Achievments::singleton()->clear_ach();
        loader->free();
    }
}

// The mobile tag alone separates the rows: a console carries neither pc nor mobile and still gets
// the same hints as a pc.
TEST_F(MinigameLoaderTest, HintRowsFollowThePlatformsOwnTags) {
    struct Case {
        const char* name;
        std::initializer_list<std::string> present;
        std::initializer_list<std::string> absent;
        bool mobile;
    };
    const Case cases[] = {
        {"pc", {"pc"}, {"mobile"}, false},
        {"phone", {"mobile"}, {"pc"}, true},
        {"console", {"console", "switch"}, {"pc", "mobile"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.present, c.absent);
        // The empty digest keeps the built-in game in every row, so the hints are seen to follow
        // the tags and not the running module.
        MinigameLoader* loader = open_loader(module_path(), "");
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(shown(loader, "HBoxContainer"), !c.mobile);
        EXPECT_EQ(shown(loader, "HBoxContainer2"), c.mobile);
        EXPECT_EQ(shown(loader, ROW4), !c.mobile);
        EXPECT_FALSE(shown(loader, "ControlMenu"));
        loader->free();
    }
}

TEST_F(MinigameLoaderTest, ModuleRunsTheBytesThatWereHashedEvenWhenTheFileIsReplaced) {
    start();
    const std::vector<uint8_t> good = module_bytes("recorder");
    write_bytes(module_path(), good);
    // Reading, hashing and starting are all over when this returns, so the file can be swapped
    // afterwards without a race.
    MinigameLoader* loader = open_loader(module_path(), eng::sha256_hex(good));
    ASSERT_NE(loader, nullptr);
    auto* host = dynamic_cast<WasmLoad*>(loader->get_game());
    ASSERT_NE(host, nullptr);
    // The host never got the path, so it has nothing to read again.
    EXPECT_TRUE(host->wasm_path.empty());
    // Another module now lies under the accepted name. A host that went back to the file would
    // pick up bytes that no digest had covered.
    write_bytes(module_path(), module_bytes("endless"));
    tree->step_frames(5);
    EXPECT_TRUE(host->is_running());
    // Five frames must bring at least one export call each. The bound is not exact, because the
    // host may also have made calls while it started and settled.
    EXPECT_GE(host->get_export_calls(), 5);
}

TEST_F(MinigameLoaderTest, ModuleOverTheLimitIsNotRead) {
    start();
    // A sparse file: the size alone must refuse it.
    {
        std::ofstream out(module_path(), std::ios::binary);
        // Seeking to the limit and writing one byte gives a file of the limit plus one: with a
        // limit of 100 the byte lands at offset 100 and the size is 101. That is the smallest size
        // over the limit, and the gap need not be filled by hand.
        out.seekp(std::streamoff(MinigameLoader::MAX_MODULE_BYTES));
        out.put('\0');
    }
    MinigameLoader* loader = open_loader(module_path(), std::string(64, '0'));
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->is_running_module());
    EXPECT_FALSE(ach14());
}

TEST_F(MinigameLoaderTest, HostThatFailsToStartFallsBackToTheBuiltInGame) {
    start();
    const std::vector<uint8_t> broken = module_bytes("wrong_signature");
    write_bytes(module_path(), broken);
    // The digest is taken from the broken module itself, so the gate accepts the file and the
    // failure comes only when the host tries to start it.
    MinigameLoader* loader = open_loader(module_path(), eng::sha256_hex(broken));
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->is_running_module());
    ASSERT_NE(loader->get_game(), nullptr);
    EXPECT_EQ(loader->get_game()->get_filename(), eng::cat("res://", MinigameLoader::BUILTIN_GAME));
    // A single child shows that the failed host was taken out of the viewport before the built-in
    // game went in. Two would mean that both are still there.
    EXPECT_EQ(loader->get_node("ViewportContainer/Viewport")->get_child_count(), 1);
    // The two results part here: the hint row follows what is running, while the achievement
    // follows the gate's verdict on the file.
    EXPECT_FALSE(shown(loader, ROW5));
    EXPECT_TRUE(ach14()); // the file was the expected one
}

TEST_F(MinigameLoaderTest, HelpChordTogglesTheMenuInEitherOrder) {
    start();
    MinigameLoader* loader = open_loader(module_path(), "");
    ASSERT_NE(loader, nullptr);
    // inject holds an action down until it is injected again with false, so the two keys of the
    // chord can arrive in different frames.
    inject("ui_select", true);
    settle();
    EXPECT_FALSE(shown(loader, "ControlMenu"));
    inject("ui_start", true);
    settle();
    EXPECT_TRUE(shown(loader, "ControlMenu"));
    settle(); // held, not pressed again
    EXPECT_TRUE(shown(loader, "ControlMenu"));
    inject("ui_start", false);
    inject("ui_select", false);
    settle();
    // The second round presses the keys the other way round. The menu is open by now, so the same
    // chord has to close it.
    inject("ui_start", true);
    settle();
    inject("ui_select", true);
    settle();
    EXPECT_FALSE(shown(loader, "ControlMenu"));
    inject("ui_start", false);
    inject("ui_select", false);
    // Start alone is the game's.
    inject_tap("ui_start");
    settle();
    EXPECT_FALSE(shown(loader, "ControlMenu"));
    // The help button's handler flips the menu too, from hidden to shown, with no key held.
    loader->call("_on_BtnHelp_pressed");
    EXPECT_TRUE(shown(loader, "ControlMenu"));
}

TEST_F(MinigameLoaderTest, CloseChordReportsOnceThenFreesTheLoaderAndItsGame) {
    start();
    MinigameLoader* loader = open_loader(module_path(), "");
    ASSERT_NE(loader, nullptr);
    // These references watch the objects without keeping them alive and turn false once the object
    // is freed. The raw loader pointer must not be used after the settle that follows the chord.
    const eng::ObjectRef<MinigameLoader> loader_ref(loader);
    const eng::ObjectRef<eng::Node> game(loader->get_game());
    ASSERT_TRUE(game);
    record(loader, "minigame_exited");
    inject("ui_accept", true);
    settle();
    // Half of the chord reports nothing.
    EXPECT_TRUE(events.empty());
    inject("ui_cancel", true);
    loader->call("_on_BtnCloseGame_pressed"); // the same frame's button adds nothing
    settle();
    // Exactly one entry, although the chord and the button both asked to close before the frame
    // was over. Two reports would make the listener leave the game twice.
    EXPECT_EQ(events, std::vector<std::string>{"MinigameLoader:minigame_exited"});
    EXPECT_FALSE(loader_ref);
    EXPECT_FALSE(game);
    // Lets go of the keys so that no action is still held when the test ends.
    inject("ui_accept", false);
    inject("ui_cancel", false);
}

// What the player sees: the module's 640 x 400 display shrunk to the loader's full height and
// centred, with the loader's bars either side.
TEST_F(MinigameLoaderTest, ModuleDisplayFillsTheViewsHeightCentred) {
    start();
    // Drawing has to be switched on before the frames are stepped, or the frame read below would
    // hold no picture to compare.
    view()->set_render_disabled(false);
    const std::vector<uint8_t> good = module_bytes("recorder");
    write_bytes(module_path(), good);
    MinigameLoader* loader = open_loader(module_path(), eng::sha256_hex(good));
    ASSERT_NE(loader, nullptr);
    auto* host = dynamic_cast<WasmLoad*>(loader->get_game());
    ASSERT_NE(host, nullptr);
    tree->step_frames(3);
    const eng::Image& frame = view()->get_frame();
    ASSERT_EQ(frame.width(), 341);
    ASSERT_EQ(frame.height(), 192);
    // 192 / 400 is the tighter fit: 307.2 wide, 16.9 from either side.
    const double scale = 192.0 / WasmLoad::SCREEN_HEIGHT;
    const double left = (341 - WasmLoad::SCREEN_WIDTH * scale) / 2;
    const eng::Image& screen = *host->get_screen_image();
    struct Point {
        int x, y;
    };
    // The display spans 16.9 to 324.1 across. Columns 19 and 321 lie inside it, and the bar
    // columns 15 and 325 further down lie outside; columns 16 and 324 are crossed by the edges and
    // left alone, since they may mix both colours.
    for (const Point p : {Point{19, 0}, Point{19, 191}, Point{170, 96}, Point{321, 1}, Point{321, 190}, Point{100, 150}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        // The display's texel under the pixel's centre, give or take one either way.
        const int sx = int((p.x + 0.5 - left) / scale), sy = int((p.y + 0.5) / scale);
        const eng::Color shown = frame.get_pixel(p.x, p.y);
        bool near = false;
        // Searches the three by three texels around the computed one, because rounding in the
        // scaler may choose a neighbour. Both loops stop at the first match.
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                const eng::Color c = screen.get_pixel(std::clamp(sx + dx, 0, WasmLoad::SCREEN_WIDTH - 1),
                                                      std::clamp(sy + dy, 0, WasmLoad::SCREEN_HEIGHT - 1));
                // One step of an 8-bit channel is about 0.004, so 0.01 lets a channel be off by
                // two steps but not by three.
                near = std::abs(c.r - shown.r) < 0.01 && std::abs(c.g - shown.g) < 0.01 && std::abs(c.b - shown.b) < 0.01;
            }
        EXPECT_TRUE(near) << "the pixel shows display texel " << sx << ", " << sy;
    }
    // The bars are the loader's own, the same on both sides and down the whole height.
    const eng::Color bar = frame.get_pixel(2, 96);
    for (const Point p : {Point{0, 0}, Point{15, 191}, Point{325, 0}, Point{340, 96}}) {
        const eng::Color c = frame.get_pixel(p.x, p.y);
        EXPECT_TRUE(c.r == bar.r && c.g == bar.g && c.b == bar.b) << p.x << ", " << p.y;
    }
    // A blank view would pass all the bar checks above, so the middle must differ from the bars in
    // red or green.
    EXPECT_FALSE(bar.r == frame.get_pixel(170, 96).r && bar.g == frame.get_pixel(170, 96).g);
}

// Without a module the shooter's own camera fills the view: its ceiling above, its floor below,
// the gun in the middle of the bottom edge.
TEST_F(MinigameLoaderTest, BuiltInGameDrawsItsArenaAcrossTheView) {
    start();
    view()->set_render_disabled(false);
    MinigameLoader* loader = open_loader(module_path(), "");
    ASSERT_NE(loader, nullptr);
    ASSERT_FALSE(loader->is_running_module());
    tree->step_frames(3);
    const eng::Image& frame = view()->get_frame();
    // Compares the colour channels with room for 8-bit rounding and leaves alpha out.
    auto same = [](eng::Color a, eng::Color b) {
        return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01;
    };
    const eng::Color ceiling = eng::Color::html("#14121e"), floor = eng::Color::html("#433a3f");
    // One column near each edge and one in the middle: a camera that did not fill the width would
    // miss the colour at 1 or 339. Row 24 lies well above the middle of the 192 rows and row 140
    // well below it.
    for (const int x : {1, 170, 339}) {
        EXPECT_TRUE(same(frame.get_pixel(x, 24), ceiling)) << x;
        EXPECT_TRUE(same(frame.get_pixel(x, 140), floor)) << x;
    }
    // This pixel lies in the floor's half of the view, so any other colour means that something is
    // drawn over the floor.
    EXPECT_FALSE(same(frame.get_pixel(170, 188), floor)) << "the gun";
}

} // namespace
} // namespace qv
