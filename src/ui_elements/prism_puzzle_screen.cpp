/*
 * Builds the puzzle's lines from elements_to_show, runs the panel they sit in, and carries the
 * player's counts between the lines and the saved flags. _ready builds the lines with the panel
 * hidden; an interaction or open() shows it, and the player's input leads to accept() or close().
 * close() writes the counts back, and accept() goes through close() before it marks the puzzle
 * solved. The panel's visibility is the whole open state, while progress and the solved mark live
 * in VarsGlobal's flags.
 */
#include "src/ui_elements/prism_puzzle_screen.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui_elements/prism.hpp"
#include "src/ui_elements/prism_puzzle_line.hpp"

namespace qv {

namespace {

constexpr double LOCK_WAIT = 0.5; // s between the interaction and the panel

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

// Empty pieces are kept, so there is one piece more than there are separators: "FE;26" gives two,
// "FE;" gives FE and an empty piece, and empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out;
    size_t from = 0;
    // Running one step past the last character closes the final piece, which has no separator
    // after it.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == at) {
            out.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    return out;
}

// Keys in order: whole numbers by value first, then the rest as text.
bool key_before(const eng::Value& a, const eng::Value& b) {
    const bool an = a.type() == eng::ValueType::INT, bn = b.type() == eng::ValueType::INT;
    if (an != bn) return an;
    // Whole numbers are compared as numbers because text order would put 10 before 2.
    if (an) return a.to_int() < b.to_int();
    return a.to_string() < b.to_string();
}

} // namespace

void PrismPuzzleScreen::bind_members(eng::ClassBinder<PrismPuzzleScreen>& b) {
    b.property("hint", &PrismPuzzleScreen::hint);
    b.property("puzzleid", &PrismPuzzleScreen::puzzleid);
    b.property("elements_to_show", &PrismPuzzleScreen::elements_to_show);
    b.method("open", &PrismPuzzleScreen::open);
    b.method("close", &PrismPuzzleScreen::close);
    b.method("is_active", &PrismPuzzleScreen::is_active);
    b.method("is_resolved", &PrismPuzzleScreen::is_resolved);
    b.method("_on_InteractEspectraMenuPuzzle_interact_requested", &PrismPuzzleScreen::_on_InteractEspectraMenuPuzzle_interact_requested);
    b.method("_on_BtnPuzzleAccept_pressed", &PrismPuzzleScreen::_on_BtnPuzzleAccept_pressed);
    b.method("_on_BtnExitPuzzle_pressed", &PrismPuzzleScreen::_on_BtnExitPuzzle_pressed);
    b.method("_on_prompt_visibility_changed", &PrismPuzzleScreen::_on_prompt_visibility_changed);
    b.signal("opened");
    b.signal("closed");
    b.signal("resolved");
}

PrismPuzzleScreen::PrismPuzzleScreen() { elements_to_show.set(int64_t(0), "PB;82"); }

// Lines queued for deletion can still be children of the column, so they are left out of checking,
// storing and focus.
std::vector<PrismPuzzleLine*> PrismPuzzleScreen::get_lines() const {
    std::vector<PrismPuzzleLine*> lines;
    if (eng::Node* column = get_node_or_null("SpectraPuzzle/VBxElementsSpectres"))
        for (eng::Node* child : column->get_children())
            if (auto* line = dynamic_cast<PrismPuzzleLine*>(child); line && !line->is_queued_for_deletion())
                lines.push_back(line);
    return lines;
}

void PrismPuzzleScreen::_ready() {
    // _build_lines does nothing without this scene, so it is loaded first.
    _line_scene = eng::ResourceLoader::load_scene("src/ui_elements/prism_puzzle_line");
    if (auto* label = get_node_as<eng::Label>("SpectraPuzzle/LblTextPuzzle")) {
        label->set_text(eng::tr(hint));
        label->set_visible(!hint.empty());
    }
    if (auto* panel = get_node_as<eng::CanvasItem>("SpectraPuzzle")) panel->hide();
    _build_lines();
    _on_prompt_visibility_changed();
}

void PrismPuzzleScreen::_build_lines() {
    auto* column = get_node_or_null("SpectraPuzzle/VBxElementsSpectres");
    if (!column || !_line_scene) return;
    std::vector<eng::Value> keys;
    for (const auto& [key, value] : elements_to_show) keys.push_back(key);
    std::sort(keys.begin(), keys.end(), key_before);
    for (const eng::Value& key : keys) {
        const eng::Value entry = elements_to_show.get(key);
        const std::vector<std::string> parts = split(entry.is_string() ? entry.to_string() : std::string(), ';');
        // An entry such as "FE;26;x", or one with a code Prism does not know, is logged and
        // skipped; the other entries still get their lines.
        if (parts.size() != 2 || !Prism::is_element(parts[0])) {
            eng::log_error(eng::cat("PrismPuzzleScreen '", get_name(), "': elements_to_show ", key.to_string(),
                                    " is not \"<element>;<label>\" with a known element: ", entry.to_string()));
            continue;
        }
        auto* line = dynamic_cast<PrismPuzzleLine*>(_line_scene->instance());
        if (!line) continue;
        // These are set before add_child because the line's _ready copies element and lbl_string
        // to its children. It also clears the picked counts, so stored counts have to follow it.
        line->element = parts[0];
        line->lbl_string = parts[1];
        line->show_green_if_correct = true;
        line->set_name(parts[0]);
        column->add_child(line);
        if (!_stored_flag(parts[0]).empty()) line->set_spectre(read_stored(parts[0]));
        // Draws the restored counts, which set_spectre puts in place without redrawing.
        line->update_spectre_visible();
    }
}

std::string PrismPuzzleScreen::_stored_flag(const std::string& element) const {
    const VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return {};
    // The "=" ends the prefix, so the solved flag, which is puzzleid alone, is not taken for
    // stored counts.
    const std::string prefix = puzzleid + element + "=";
    const eng::Value* saved = vars->game_data.find("flags");
    const eng::Array* flags = saved ? saved->as_array() : nullptr;
    if (!flags) return {};
    // Walks from the end so that the last matching flag wins; the decrement inside the test lets
    // the unsigned index stop after 0.
    for (size_t i = flags->size(); i-- > 0;) {
        const eng::Value& f = (*flags)[i];
        if (f.is_string() && f.to_string().starts_with(prefix)) return f.to_string();
    }
    return {};
}

eng::Dictionary PrismPuzzleScreen::read_stored(const std::string& element) const {
    eng::Dictionary counts = Prism::empty_counts();
    const std::string flag = _stored_flag(element);
    if (flag.empty()) return counts;
    // Cuts off the prefix: for puzzlespectre and PB that is 13 + 2 + 1 = 16 characters, leaving
    // text such as "RD:3,OR:2".
    const std::string body = flag.substr(puzzleid.size() + element.size() + 1);
    for (const std::string& pair : split(body, ',')) {
        const std::vector<std::string> parts = split(pair, ':');
        // n starts at -1 so that a number too big for int is refused: from_chars then passes all
        // the digits but leaves n untouched. "3x" is refused because parsing stops before the end
        // of the text.
        int n = -1;
        const bool number = parts.size() == 2 && !parts[1].empty() &&
                            std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), n).ptr == parts[1].data() + parts[1].size();
        const auto& codes = Prism::colour_codes();
        if (!number || n < 0 || n > 3 || std::find(codes.begin(), codes.end(), parts[0]) == codes.end()) {
            eng::log_debug(eng::cat("PrismPuzzleScreen: \"", pair, "\" in the flag ", flag, " is no colour and count; it counts 0"));
            continue;
        }
        counts.set(parts[0], int64_t(n));
    }
    return counts;
}

// All six colours are written, zeros included, in the order of colour_codes: three RD and two OR
// give "RD:3,OR:2,YE:0,GR:0,CY:0,PR:0" after the prefix. read_stored parses this form, so the two
// must change together.
std::string PrismPuzzleScreen::flag_for(const std::string& element, const eng::Dictionary& counts) const {
    std::string flag = puzzleid + element + "=";
    bool first = true;
    for (const std::string& c : Prism::colour_codes()) {
        flag += eng::cat(first ? "" : ",", c, ":", counts.get(c).to_int());
        first = false;
    }
    return flag;
}

void PrismPuzzleScreen::_store_lines() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    // The counts come from the buttons. A stored flag with some count above 0 is erased before the
    // new one is added; one whose counts are all 0 stays in the list.
    for (PrismPuzzleLine* line : get_lines()) {
        const std::string stored = _stored_flag(line->element);
        if (!stored.empty()) {
            const eng::Dictionary old = read_stored(line->element);
            bool any = false;
            for (const std::string& c : Prism::colour_codes()) any = any || old.get(c).to_int() != 0;
            if (any) vars->erase_flag(stored);
        }
        vars->add_flag(flag_for(line->element, line->get_spectre()));
    }
}

bool PrismPuzzleScreen::is_active() const {
    auto* panel = get_node_as<eng::CanvasItem>("SpectraPuzzle");
    return panel && panel->is_visible();
}

bool PrismPuzzleScreen::is_resolved() const {
    const VarsGlobal* vars = VarsGlobal::singleton();
    return vars && vars->has_flag(puzzleid);
}

void PrismPuzzleScreen::_show_panel() {
    if (auto* panel = get_node_as<eng::CanvasItem>("SpectraPuzzle")) panel->show();
    const std::vector<PrismPuzzleLine*> lines = get_lines();
    if (!lines.empty()) lines.front()->focus_btn();
}

void PrismPuzzleScreen::open() {
    play("ui_accept");
    _show_panel();
    emit_signal("opened");
}

void PrismPuzzleScreen::close() {
    play("ui_cancel");
    if (auto* panel = get_node_as<eng::CanvasItem>("SpectraPuzzle")) panel->hide();
    // The counts are stored before closed is emitted, so a listener can find them in the flags.
    _store_lines();
    emit_signal("closed");
}

void PrismPuzzleScreen::accept() {
    const std::vector<PrismPuzzleLine*> lines = get_lines();
    const bool solved = std::all_of(lines.begin(), lines.end(), [](const PrismPuzzleLine* l) { return l->is_correct(); });
    if (!solved) {
        play("ui_incorrect");
        return;
    }
    // Closing hides the panel and stores the matching counts. The solved flag is added last, after
    // closed and resolved have gone out.
    close();
    emit_signal("resolved");
    // close() has just started ui_cancel, which is stopped here so that ui_success takes its
    // place.
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ui_cancel");
    play("ui_success");
    if (VarsGlobal* vars = VarsGlobal::singleton()) vars->add_flag(puzzleid);
}

void PrismPuzzleScreen::_process(double) {
    // Once the puzzle is solved these actions do nothing, even with the panel shown; the two
    // button handlers check is_active alone.
    if (!is_active() || is_resolved()) return;
    const eng::Input& input = eng::Input::get();
    if (input.is_action_just_pressed("ui_cancel")) close();
    else if (input.is_action_just_pressed("ui_start")) accept();
}

void PrismPuzzleScreen::_on_BtnPuzzleAccept_pressed() {
    if (is_active()) accept();
}

void PrismPuzzleScreen::_on_BtnExitPuzzle_pressed() {
    if (is_active()) close();
}

void PrismPuzzleScreen::_on_InteractEspectraMenuPuzzle_interact_requested() {
    if (!is_active()) _open_after_lock();
}

eng::Task PrismPuzzleScreen::_open_after_lock() {
    play("ui_accept");
    // Input, movement and pausing are stopped before the wait, to cover the half second in which
    // the panel is not yet up. Neither close() nor accept() turns them back on.
    if (VarsGlobal* vars = VarsGlobal::singleton()) {
        if (eng::Node* player = vars->Player.get()) {
            player->call("set_enabled_input", false);
            player->call("stop_move");
        }
        if (eng::Node* gui = vars->GameInterface.get()) gui->set("can_pause", false);
    }
    co_await eng::wait(LOCK_WAIT);
    // Unlike open(), this way in emits no opened signal.
    _show_panel();
}

// The row shows when its icon does. The icon sits inside the row, so this asks is_visible and not
// is_visible_in_tree; with the latter a hidden row would keep itself hidden.
void PrismPuzzleScreen::_on_prompt_visibility_changed() {
    auto* icon = get_node_as<eng::CanvasItem>("SpectraPuzzle/HbxHelperIncreasePuzzle/HelperIconBtn");
    if (auto* row = get_node_as<eng::CanvasItem>("SpectraPuzzle/HbxHelperIncreasePuzzle")) row->set_visible(icon && icon->is_visible());
}

ENG_REGISTER_SCRIPT(PrismPuzzleScreen, "src/ui_elements/prism_puzzle_screen");

} // namespace qv
