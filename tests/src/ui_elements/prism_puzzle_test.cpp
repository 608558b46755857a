// The spectrum puzzle: true counts from the save name, the strip a spectrum draws, the count
// buttons, the lines and the screen, and the counts kept in saved flags.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/io/resource_loader.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui_elements/prism.hpp"
#include "src/ui_elements/prism_puzzle_screen.hpp"
#include "src/ui_elements/prism_num_btn.hpp"
#include "src/ui_elements/prism_puzzle_line.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/fake_heroine.hpp"

namespace qv {
namespace {

using Counts = std::map<std::string, int>;
// The order of the columns in the strip and of the counts in a stored flag. Counts itself sorts by
// key, so code that needs this order has to walk the list.
const std::vector<std::string> COLOURS = {"RD", "OR", "YE", "GR", "CY", "PR"};

// Takes just the six colours and gives each of them an entry, so that two results can be compared
// as whole maps and other keys in the dictionary do not matter.
Counts counts_of(const eng::Dictionary& d) {
    Counts out;
    for (const std::string& c : COLOURS) out[c] = int(d.get(c).to_int());
    return out;
}

// Passes on only the keys it is given. A partial map therefore makes a partial dictionary, and a
// line that receives one counts the colours left out as 0.
eng::Dictionary dict_of(const Counts& c) {
    eng::Dictionary d;
    for (const auto& [k, v] : c) d.set(k, int64_t(v));
    return d;
}

// The rule written out again, on ASCII text: the sum of its letters' codes, modulo 4.
int by_hand(const std::string& text) {
    // "XPBOR" gives 88 + 80 + 66 + 79 + 82 = 395, and 395 modulo 4 is 3. Adding bytes is enough
    // because the names used with it are plain ASCII.
    int sum = 0;
    for (unsigned char ch : text) sum += ch;
    return sum % 4;
}

// 859 is 4 * 214 + 3, hence the 3 for the joined words. The two ways of reading the accented
// letter also part clearly: 209 leaves 1, while the sum of its bytes, 340, would leave 0.
TEST(PrismHash, IsTheSumOfTheCodePointsModuloFour) {
    int sum = 0;
    for (char ch : std::string("VODUVEZPBRD")) sum += ch;
    EXPECT_EQ(sum, 859);
    EXPECT_EQ(Prism::hash_word_to_number("VODUVEZ", "PB", "RD"), 3);
    // Code points, not bytes: "Ñ" is one code point (209) in two bytes (195 + 145 = 340).
    EXPECT_EQ(Prism::hash_word_to_number("\xc3\x91", "", ""), 209 % 4);
    EXPECT_EQ(Prism::hash_word_to_number("", "", ""), 0);
}

// The true counts hang on the save name, so the fixture fixes it for all tests; one that changes
// it has to put it back before it uses lead_truth.
class PrismTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        // The base set-up and start() come first, because the lines below work on the singletons
        // of the started game.
        test::FrontEndTest::SetUp();
        start();
        vars = VarsGlobal::singleton();
        vars->game_data.set("save_name", "VODUVEZ");
        // Any difficulty but 0 keeps the green marks off, so the tests that look at them set 0
        // themselves.
        vars->game_data.set("difficulty_base", int64_t(1));
        Audio::singleton()->load_bank();
    }
    // Gives back a node that is not yet in the tree, so the caller can set its fields first and
    // must add it. A wrong type or a scene that does not load is reported and comes back as null.
    template <class T>
    T* instance(const char* path) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
        T* node = scene ? dynamic_cast<T*>(scene->instance()) : nullptr;
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    Prism* spectre(const char* element) {
        auto* s = instance<Prism>("src/ui_elements/prism");
        // Set before the node enters the tree, so that it starts out with the right element.
        s->element = element;
        root()->add_child(s);
        return s;
    }
    // Builds a screen from entries such as "PB;82" and lets it settle. The panel is still closed
    // when this returns, and the signals are recorded from before the first frame.
    PrismPuzzleScreen* screen(const std::vector<std::string>& entries) {
        auto* s = instance<PrismPuzzleScreen>("src/ui_elements/prism_puzzle_screen");
        s->puzzleid = "neuman-puzzle";
        // The scene may bring entries of its own, so they are dropped first. The new ones are
        // keyed 0, 1, 2 and so on, which gives lines in the order of the argument.
        s->elements_to_show.clear();
        for (size_t i = 0; i < entries.size(); ++i) s->elements_to_show.set(int64_t(i), entries[i]);
        root()->add_child(s);
        record(s, "opened");
        record(s, "closed");
        record(s, "resolved");
        settle();
        return s;
    }
    static size_t sfx(const char* name) { return sounds(name); }
    // Returns the flags in the order they are stored, which is what shows whether a flag was kept
    // in place or written anew.
    std::vector<std::string> flags() const {
        std::vector<std::string> out;
        for (const eng::Value& f : vars->game_data.get("flags").to_array()) out.push_back(f.to_string());
        return out;
    }

    VarsGlobal* vars = nullptr;
    // Worked out for VODUVEZ and PB, whose letters add up to 709. RD adds 150, and 859 leaves 3;
    // OR adds 161, and 870 leaves 2; CY adds 156, and 865 leaves 1. Another save name makes these
    // counts wrong.
    const Counts lead_truth = {{"RD", 3}, {"OR", 2}, {"YE", 3}, {"GR", 2}, {"CY", 1}, {"PR", 3}};
};

TEST_F(PrismTest, EveryElementsTrueCountsFollowTheSaveNameAndItsColumns) {
    Prism* s = spectre("PB");
    // The colours each element can show. Every other colour of that element must count 0, whatever
    // its hash would give.
    const std::map<std::string, std::vector<std::string>> lit = {
        {"FE", {"OR", "YE", "GR", "CY", "PR"}}, {"CU", {"OR", "YE", "CY"}}, {"AG", {"GR", "PR"}},
        {"SN", {"RD", "GR", "PR"}},             {"AU", {"RD", "YE", "GR", "CY", "PR"}},
        {"HG", {"YE", "GR", "PR"}},             {"PB", COLOURS},
    };
    // Several names show that the lit columns belong to the element, while only the counts inside
    // them change with the name.
    for (const char* name : {"VODUVEZ", "Ana", "X"}) {
        vars->game_data.set("save_name", name);
        for (const auto& [element, columns] : lit) {
            const Counts got = counts_of(s->get_spectre_hashes(element));
            for (const std::string& c : COLOURS) {
                SCOPED_TRACE(std::string(name) + " " + element + " " + c);
                const bool is_lit = std::find(columns.begin(), columns.end(), c) != columns.end();
                // A lit column may still count 0: X with PB and RD adds up to 384, which 4
                // divides. A zero alone therefore does not mean that the column is dark.
                EXPECT_EQ(got.at(c), is_lit ? by_hand(name + element + c) : 0);
            }
        }
    }
    // Back to the name lead_truth was worked out for. Without an argument the hashes are those of
    // the node's own element, here PB.
    vars->game_data.set("save_name", "VODUVEZ");
    EXPECT_EQ(counts_of(s->get_spectre_hashes()), lead_truth);
}

TEST_F(PrismTest, TheLeadStripOfVoduvezReadsCellByCell) {
    Prism* s = spectre("PB");
    // True draws the true counts; the next test passes false to draw the counts in hash_colors.
    s->update_spectre(true);
    // Three cells for each colour, filled from the left and padded with BL: a count of 2 for OR
    // reads OR, OR, BL, and a count of 1 for CY reads CY, BL, BL.
    const std::vector<std::string> want = {"RD", "RD", "RD", "OR", "OR", "BL", "YE", "YE", "YE",
                                           "GR", "GR", "BL", "CY", "BL", "BL", "PR", "PR", "PR"};
    std::vector<eng::CanvasItem*> cells;
    // Picks the cells by the start of their name and relies on the child order for their place in
    // the strip. Children with other names are passed over.
    for (eng::Node* child : s->get_children())
        if (child->get_name().str().starts_with("ClrRect")) cells.push_back(dynamic_cast<eng::CanvasItem*>(child));
    ASSERT_EQ(cells.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(cells[i]->get_self_modulate(), Prism::colour_of(want[i])) << "cell " << i << " should be " << want[i];
    // Reading the counts back from the drawn strip must give what went into it.
    EXPECT_EQ(counts_of(s->get_current_spectre_hashes()), lead_truth);
}

TEST_F(PrismTest, ASpectrumDrawsOnlyItsElementsColumnsUnlessCustom) {
    Prism* s = spectre("AG");
    // AG lights only GR and PR, so the counts given for the other four colours must not show up.
    s->hash_colors = dict_of({{"RD", 3}, {"OR", 3}, {"YE", 3}, {"GR", 2}, {"CY", 3}, {"PR", 1}});
    s->update_spectre(false);
    EXPECT_EQ(counts_of(s->get_current_spectre_hashes()), (Counts{{"RD", 0}, {"OR", 0}, {"YE", 0}, {"GR", 2}, {"CY", 0}, {"PR", 1}}));
    // The custom switch lifts that limit. It is read when the strip is drawn, hence the second
    // update.
    s->custom_spectre = true;
    s->update_spectre(false);
    EXPECT_EQ(counts_of(s->get_current_spectre_hashes()), (Counts{{"RD", 3}, {"OR", 3}, {"YE", 3}, {"GR", 2}, {"CY", 3}, {"PR", 1}}));
}

TEST_F(PrismTest, ACountButtonWrapsAfterThree) {
    auto* b = instance<PrismNumBtn>("src/ui_elements/prism_num_btn");
    root()->add_child(b);
    record(b, "num_changed");
    // Four presses from 0 go 1, 2, 3 and back to 0, each with its own signal and sound.
    for (int i = 0; i < 4; ++i) b->emit_signal("pressed");
    EXPECT_EQ(b->num, 0);
    EXPECT_EQ(b->get_text(), "0");
    EXPECT_EQ(events, (std::vector<std::string>{"PrismNumBtn:num_changed 1", "PrismNumBtn:num_changed 2",
                                                "PrismNumBtn:num_changed 3", "PrismNumBtn:num_changed 0"}));
    EXPECT_EQ(sfx("ui_put_object"), 4u);
}

TEST_F(PrismTest, ClosingStoresEachLineAsAFlagThatReopensAfterASaveAndALoad) {
    // An entry holds the element before the semicolon and the text of the line's label after it.
    PrismPuzzleScreen* s = screen({"PB;82", "AG;47"});
    ASSERT_EQ(s->get_lines().size(), 2u);
    EXPECT_EQ(s->get_lines()[0]->get_name(), "PB");
    EXPECT_EQ(s->get_lines()[0]->get_node_as<eng::Label>("Label")->get_text(), "82");
    s->open();
    // Only the first line gets counts. Closing still writes a flag for the second, with zeros
    // throughout.
    s->get_lines()[0]->set_spectre(dict_of(lead_truth));
    s->close();
    // A flag is the puzzle's id and the element, an equals sign, then the six counts in column
    // order. This text is what a later screen reads its lines back from.
    EXPECT_EQ(flags(), (std::vector<std::string>{"neuman-puzzlePB=RD:3,OR:2,YE:3,GR:2,CY:1,PR:3",
                                                 "neuman-puzzleAG=RD:0,OR:0,YE:0,GR:0,CY:0,PR:0"}));
    // Changed and closed again: the old counts go, the new ones stay.
    s->open();
    // The dictionary names one colour, and the other five fall to 0 instead of keeping their
    // earlier counts.
    s->get_lines()[0]->set_spectre(dict_of({{"RD", 1}}));
    s->close();
    // The line that changed has lost its old flag and has the new one at the end. The unchanged
    // line keeps its flag, so it now stands first.
    EXPECT_EQ(flags(), (std::vector<std::string>{"neuman-puzzleAG=RD:0,OR:0,YE:0,GR:0,CY:0,PR:0",
                                                 "neuman-puzzlePB=RD:1,OR:0,YE:0,GR:0,CY:0,PR:0"}));

    Savedata* saves = Savedata::singleton();
    ASSERT_EQ(saves->save_game(0, "vask", "VODUVEZ"), eng::Error::OK);
    // Emptied after saving, so the counts found later can only have come from the file.
    vars->game_data.set("flags", eng::Array());
    ASSERT_EQ(saves->load_game(0, "vask"), eng::Error::OK);
    s->queue_free();
    settle();
    PrismPuzzleScreen* again = screen({"PB;82", "AG;47"});
    EXPECT_EQ(counts_of(again->get_lines()[0]->get_spectre()), (Counts{{"RD", 1}, {"OR", 0}, {"YE", 0}, {"GR", 0}, {"CY", 0}, {"PR", 0}}));
}

TEST_F(PrismTest, AStoredFlagThatDoesNotParseCountsZeroForThatColour) {
    // A bad part costs only its own colour, and the parts after it are still read. An unknown
    // colour is skipped, 7 and -1 fall outside 0 to 3, "YE:1:2" has one colon too many, and the
    // long number does not fit an integer.
    const std::vector<std::pair<std::string, Counts>> cases = {
        {"RD:3,OR:2,YE:3,GR:2,CY:1,PR:3", lead_truth},
        {"RD:3,XX:2,YE:3", {{"RD", 3}, {"OR", 0}, {"YE", 3}, {"GR", 0}, {"CY", 0}, {"PR", 0}}},
        {"RD:7,OR:-1,YE:2", {{"RD", 0}, {"OR", 0}, {"YE", 2}, {"GR", 0}, {"CY", 0}, {"PR", 0}}},
        {"RD:x,OR,YE:1:2,GR:1", {{"RD", 0}, {"OR", 0}, {"YE", 0}, {"GR", 1}, {"CY", 0}, {"PR", 0}}},
        {"", {{"RD", 0}, {"OR", 0}, {"YE", 0}, {"GR", 0}, {"CY", 0}, {"PR", 0}}},
        {"RD:99999999999999999999,PR:2", {{"RD", 0}, {"OR", 0}, {"YE", 0}, {"GR", 0}, {"CY", 0}, {"PR", 2}}},
    };
    for (const auto& [stored, want] : cases) {
        SCOPED_TRACE(stored);
        // Two flags for one line: the later one wins outright. In the row with RD:7 the count
        // becomes 0 and does not fall back to the 1 of the earlier flag.
        vars->game_data.set("flags", eng::Array{"neuman-puzzlePB=RD:1", "neuman-puzzlePB=" + stored});
        PrismPuzzleScreen* s = screen({"PB;82"});
        EXPECT_EQ(counts_of(s->get_lines()[0]->get_spectre()), want) << "the last stored flag counts";
        s->queue_free();
        settle();
    }
}

TEST_F(PrismTest, AWrongAcceptKeepsTheCountsAndARightOneClosesThenResolvesThenSetsTheFlag) {
    PrismPuzzleScreen* s = screen({"PB;82"});
    s->open();
    PrismPuzzleLine* line = s->get_lines()[0];
    // RD and OR are right, but the other colours stay at 0, so the line as a whole is wrong.
    line->set_spectre(dict_of({{"RD", 3}, {"OR", 2}}));
    // The start key does the same as the accept button used further down. A refusal leaves the
    // panel open and the counts as they were.
    inject_tap("ui_start");
    settle();
    EXPECT_EQ(sfx("ui_incorrect"), 1u);
    EXPECT_TRUE(s->is_active());
    EXPECT_EQ(counts_of(line->get_spectre()).at("OR"), 2);
    EXPECT_FALSE(s->is_resolved());

    // Both start as true, so a handler that never ran would fail the checks below instead of
    // passing unnoticed.
    bool flag_at_closed = true, flag_at_resolved = true;
    // The handlers look at the flag while the signal is being sent, which is the only way to see
    // that it is not yet set at that moment.
    s->connect("closed", eng::Callable::from_function(nullptr, [&](std::span<const eng::Value>) {
                   flag_at_closed = vars->has_flag("neuman-puzzle");
                   return eng::Value();
               }, "spectrum-closed"));
    s->connect("resolved", eng::Callable::from_function(nullptr, [&](std::span<const eng::Value>) {
                   flag_at_resolved = vars->has_flag("neuman-puzzle");
                   return eng::Value();
               }, "spectrum-resolved"));
    // Drops the "opened" from earlier, so that the list holds just what the right answer sends.
    events.clear();
    line->set_spectre(dict_of(lead_truth));
    line->update_spectre_visible();
    s->get_node_as<eng::BaseButton>("SpectraPuzzle/BtnPuzzleAccept")->emit_signal("pressed");
    EXPECT_EQ(events, (std::vector<std::string>{"PrismPuzzleScreen:closed", "PrismPuzzleScreen:resolved"}));
    EXPECT_FALSE(flag_at_closed);
    EXPECT_FALSE(flag_at_resolved);
    EXPECT_TRUE(s->is_resolved());
    EXPECT_FALSE(s->is_active());
    EXPECT_EQ(sfx("ui_success"), 1u);
    // Closing by solving has its own sound, so the one for cancelling must stay silent.
    EXPECT_FALSE(Audio::singleton()->sfx_is_playing("ui_cancel"));

    // Solved: the screen no longer answers the keys.
    s->get_node_as<eng::CanvasItem>("SpectraPuzzle")->show();
    inject_tap("ui_cancel");
    settle();
    EXPECT_TRUE(s->is_active());
}

TEST_F(PrismTest, GreenMarksShowOnlyOnTheEasiestDifficultyWhileTheLineIsRight) {
    for (int difficulty : {0, 1, 2}) {
        for (bool right : {true, false}) {
            SCOPED_TRACE(difficulty);
            SCOPED_TRACE(right);
            vars->game_data.set("difficulty_base", int64_t(difficulty));
            PrismPuzzleScreen* s = screen({"PB;82"});
            PrismPuzzleLine* line = s->get_lines()[0];
            // The wrong line has RD at 2 where the truth is 3, so the marks must stay hidden even
            // on difficulty 0.
            line->set_spectre(dict_of(right ? lead_truth : Counts{{"RD", 2}}));
            line->update_spectre_visible();
            const bool shown = difficulty == 0 && right;
            EXPECT_EQ(line->get_node_as<eng::CanvasItem>("ClrRectGr")->is_visible(), shown);
            EXPECT_EQ(line->get_node_as<eng::CanvasItem>("ClrRectGr2")->is_visible(), shown);
            // queue_free takes effect only once frames run, so the settle makes sure that the old
            // screen is gone before the next is built.
            s->queue_free();
            settle();
        }
    }
}

TEST_F(PrismTest, ACountButtonRedrawsItsLine) {
    vars->game_data.set("difficulty_base", int64_t(0));
    PrismPuzzleScreen* s = screen({"SN;50"});
    PrismPuzzleLine* line = s->get_lines()[0];
    // For SN and VODUVEZ the letters add up to 724, which gives RD 2, GR 1 and PR 2; the other
    // columns are dark. The loop below therefore makes five presses in all.
    const Counts truth = counts_of(line->get_hash_spectre());
    // The buttons start at 0, so pressing one as often as its true count sets exactly that count
    // without wrapping.
    for (const std::string& c : COLOURS)
        for (int i = 0; i < truth.at(c); ++i) line->get_node_as<PrismNumBtn>("Buttons/" + c)->emit_signal("pressed");
    // These counts are read from the strip as drawn, so they prove that each press redrew the line
    // and did not just change a number.
    EXPECT_EQ(counts_of(line->get_current_hash_spectre()), truth);
    EXPECT_TRUE(line->is_correct());
    EXPECT_TRUE(line->get_node_as<eng::CanvasItem>("ClrRectGr")->is_visible());
}

TEST_F(PrismTest, TheInteractionLocksAndShowsThePanelHalfASecondLater) {
    auto* heroine = make<test::FakeHeroine>("Player", root());
    auto* gui = make<test::FakeGameInterface>("GameInterface", root());
    vars->Player = heroine;
    vars->GameInterface = gui;
    PrismPuzzleScreen* s = screen({"PB;82", "HG;80"});
    s->_on_InteractEspectraMenuPuzzle_interact_requested();
    EXPECT_EQ(sfx("ui_accept"), 1u);
    EXPECT_FALSE(heroine->enabled_input);
    EXPECT_EQ(heroine->log.count("stop_move"), 1u);
    EXPECT_FALSE(gui->get_can_pause());
    // The two steps fall on either side of the half second: still closed at 0.45, open at 0.55.
    // The margin keeps the length of a frame from deciding the result.
    tree->step_seconds(0.45);
    EXPECT_FALSE(s->is_active());
    tree->step_seconds(0.1);
    EXPECT_TRUE(s->is_active());
    // Focus lands on the first count button of the first line, so the keys work at once without a
    // pointer.
    EXPECT_TRUE(s->get_lines()[0]->get_node_as<eng::Control>("Buttons/RD")->has_focus());
    EXPECT_TRUE(events.empty()) << "the interaction shows the panel without opened";
    inject_tap("ui_cancel");
    settle();
    EXPECT_FALSE(s->is_active());
    EXPECT_EQ(events, (std::vector<std::string>{"PrismPuzzleScreen:closed"}));
}

TEST_F(PrismTest, AnEntryThatNamesNoElementIsLeftOutWithAnError) {
    // Has to exist before the screen is built, because the errors are logged while the entries are
    // being read.
    eng::LogCapture log;
    // The first entry names an unknown element; the second names a known one but has no semicolon.
    // Both are left out with one error each, and the good entry after them still gets its line.
    PrismPuzzleScreen* s = screen({"XX;1", "PB", "CU;29"});
    ASSERT_EQ(s->get_lines().size(), 1u);
    EXPECT_EQ(s->get_lines()[0]->element, "CU");
    EXPECT_EQ(log.count("elements_to_show"), 2u);
}

} // namespace
} // namespace qv
