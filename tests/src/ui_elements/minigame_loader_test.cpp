// The arcade machine's loader: which game its gate lets run, the hint rows, the chords, and that
// it leaves once and takes its game with it.
#include "src/ui_elements/minigame_loader.hpp"

#include <gtest/gtest.h>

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

std::vector<uint8_t> module_bytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(eng::read_file(std::string(QV_WASM_MODULE_DIR) + "/" + name + ".wasm", bytes), eng::Error::OK) << name;
    return bytes;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class MinigameLoaderTest : public test::FrontEndTest {
protected:
    // A loader over `path`, expecting `digest`, added as the arcade room adds it.
    MinigameLoader* open_loader(const std::string& path, const std::string& digest) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/minigame_loader");
        EXPECT_TRUE(scene);
        if (!scene) return nullptr;
        auto* loader = dynamic_cast<MinigameLoader*>(scene->instance());
        EXPECT_NE(loader, nullptr);
        if (!loader) return nullptr;
        loader->wasm_path = path;
        loader->expected_digest = digest;
        root()->add_child(loader);
        settle();
        return loader;
    }
    bool shown(MinigameLoader* loader, const char* path) {
        auto* item = loader->get_node_as<eng::CanvasItem>(path);
        EXPECT_NE(item, nullptr) << path;
        return item && item->is_visible();
    }
    bool ach14() const { return Achievments::singleton()->is_ach_unlocked("ach14"); }

    std::string module_path() const { return dir.file("doom.wasm"); }
};

constexpr const char* ROW5 = "ControlMenu/MarginContainer/VBoxContainer/HBoxContainer5";
constexpr const char* ROW4 = "ControlMenu/MarginContainer/VBoxContainer/HBoxContainer4";

TEST_F(MinigameLoaderTest, GateDecidesWhichGameRuns) {
    const std::vector<uint8_t> good = module_bytes("recorder");
    const std::string digest = eng::sha256_hex(good);
    std::vector<uint8_t> changed = good;
    changed[changed.size() / 2] ^= 0x01;
    struct Case {
        const char* name;
        bool file;
        std::vector<uint8_t> bytes;
        std::initializer_list<std::string> present;
        std::initializer_list<std::string> absent;
        std::string expected;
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
             std::string upper = digest;
             for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
             return upper;
         }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.present, c.absent);
        std::filesystem::remove(module_path());
        if (c.file) write_bytes(module_path(), c.bytes);
        MinigameLoader* loader = open_loader(module_path(), c.expected);
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(loader->get_game(), nullptr);
        auto* host = dynamic_cast<WasmLoad*>(loader->get_game());
        EXPECT_EQ(loader->is_running_module(), c.module_runs);
        EXPECT_EQ(host != nullptr, c.module_runs);
        if (!c.module_runs) {
            EXPECT_EQ(loader->get_game()->get_filename(), eng::cat("res://", MinigameLoader::BUILTIN_GAME));
        }
        EXPECT_EQ(loader->get_game()->get_parent(), loader->get_node("ViewportContainer/Viewport"));
        EXPECT_EQ(shown(loader, ROW5), c.module_runs);
        // On a pc build only the accepted module unlocks it (elsewhere the table has no such entry).
        EXPECT_EQ(ach14(), c.module_runs);
        Achievments::singleton()->clear_ach();
        loader->free();
    }
}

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
    MinigameLoader* loader = open_loader(module_path(), eng::sha256_hex(good));
    ASSERT_NE(loader, nullptr);
    auto* host = dynamic_cast<WasmLoad*>(loader->get_game());
    ASSERT_NE(host, nullptr);
    // The host never got the path, so it has nothing to read again.
    EXPECT_TRUE(host->wasm_path.empty());
    write_bytes(module_path(), module_bytes("endless"));
    tree->step_frames(5);
    EXPECT_TRUE(host->is_running());
    EXPECT_GE(host->get_export_calls(), 5);
}

TEST_F(MinigameLoaderTest, ModuleOverTheLimitIsNotRead) {
    start();
    // A sparse file: the size alone must refuse it.
    {
        std::ofstream out(module_path(), std::ios::binary);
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
    MinigameLoader* loader = open_loader(module_path(), eng::sha256_hex(broken));
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->is_running_module());
    ASSERT_NE(loader->get_game(), nullptr);
    EXPECT_EQ(loader->get_game()->get_filename(), eng::cat("res://", MinigameLoader::BUILTIN_GAME));
    EXPECT_EQ(loader->get_node("ViewportContainer/Viewport")->get_child_count(), 1);
    EXPECT_FALSE(shown(loader, ROW5));
    EXPECT_TRUE(ach14()); // the file was the expected one
}

TEST_F(MinigameLoaderTest, HelpChordTogglesTheMenuInEitherOrder) {
    start();
    MinigameLoader* loader = open_loader(module_path(), "");
    ASSERT_NE(loader, nullptr);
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
    loader->call("_on_BtnHelp_pressed");
    EXPECT_TRUE(shown(loader, "ControlMenu"));
}

TEST_F(MinigameLoaderTest, CloseChordReportsOnceThenFreesTheLoaderAndItsGame) {
    start();
    MinigameLoader* loader = open_loader(module_path(), "");
    ASSERT_NE(loader, nullptr);
    const eng::ObjectRef<MinigameLoader> loader_ref(loader);
    const eng::ObjectRef<eng::Node> game(loader->get_game());
    ASSERT_TRUE(game);
    record(loader, "minigame_exited");
    inject("ui_accept", true);
    settle();
    EXPECT_TRUE(events.empty());
    inject("ui_cancel", true);
    loader->call("_on_BtnCloseGame_pressed"); // the same frame's button adds nothing
    settle();
    EXPECT_EQ(events, std::vector<std::string>{"MinigameLoader:minigame_exited"});
    EXPECT_FALSE(loader_ref);
    EXPECT_FALSE(game);
    inject("ui_accept", false);
    inject("ui_cancel", false);
}

} // namespace
} // namespace qv
