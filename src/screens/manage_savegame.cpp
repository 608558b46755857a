/*
 * Drives the save slot screen. A filled slot loads, an empty one leads through the name keyboard
 * and the difficulty pop-up to a new game, and further pop-ups erase a slot or restore one from a
 * cloud snapshot. Which pop-up is visible serves as the screen's state, and the name and
 * difficulty steps test it before they act. Loading and starting both fill VarsGlobal first and
 * end in _leave_for, which sets _leaving so that later loads, starts and erasures are refused. A
 * snapshot must pass check_record before it is kept in _waiting_record, from which _restore
 * writes.
 */
#include "src/screens/manage_savegame.hpp"

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/config_file.hpp"
#include "engine/io/json.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/carousel.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/popup.hpp"
#include "engine/ui/text_layout.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui_elements/button_savegame.hpp"
#include "src/ui_elements/custom_spin_box.hpp"

namespace qv {

namespace {

constexpr const char* MUSIC = "crimson_moon";
constexpr double MUSIC_FADE = 2.0;       // s
constexpr double RESTORE_WAIT = 1.0;     // s, the progress pop-up shows before the write
constexpr int64_t LOCKED_DIFFICULTY = 2; // playable once "ach22" is unlocked
constexpr const char* LOCK_ACHIEVEMENT = "ach22";

constexpr const char* KEYBOARD = "PopupKeyboard";
constexpr const char* KEYS = "PopupKeyboard/KeyboardGridContainer";
constexpr const char* NAME_LABEL = "PopupKeyboard/LblSaveNameTitle";
constexpr const char* DIFFICULTY = "PopupDifficulty";
constexpr const char* CAROUSEL = "PopupDifficulty/CarouselMenu";
constexpr const char* DIFF_BUTTON = "PopupDifficulty/BtnDiffSelected";
constexpr const char* DIFF_TEXT = "PopupDifficulty/LblDiffDesc";
constexpr const char* QUICK = "PopupQuicksaveExists";
constexpr const char* ERASE = "PopupDeleteData";
constexpr const char* RESTORE = "PopupRestoreData";
constexpr const char* RESTORE_INFO = "PopupRestoreData/HBxRestoreInfo";
constexpr const char* RESTORE_RESULT = "PopupRestoreData/HBxRestoreInfo/LblResultSavegameRestore";
constexpr const char* RESTORE_SLOT = "PopupRestoreData/SpinBoxSlotSnapshotSave";
constexpr const char* RESTORE_START = "PopupRestoreData/BtnStartRestoreSnapshot";
constexpr const char* CONFIRM = "PopupRestoreDataConfirmation";
constexpr const char* PROGRESS = "PopupRestoreDataProccess";
constexpr const char* PROGRESS_TEXT = "PopupRestoreDataProccess/LblFinalSnapshotRestoreResult";
constexpr const char* PROGRESS_ACCEPT = "PopupRestoreDataProccess/BtnAcceptDataRestored";

const eng::Color RESULT_OK(1, 1, 1, 1);
const eng::Color RESULT_REFUSED(0.85, 0.15, 0.2, 1);

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

void notify(const std::string& text) {
    if (Notification* n = Notification::singleton()) n->show_notif(text);
}

std::string code(eng::Error e) { return eng::error_name(e); }

} // namespace

// ---------------------------------------------------------------- the stage file

ManageSavegame::StageInfo ManageSavegame::read_stage(const std::string& stage) {
    // There are three outcomes: not readable, readable with a title but no start_room, or both.
    // _ready needs only the title, while _start_new_game tests start_room, so a stage with a bad
    // start scene still shows its name.
    StageInfo info;
    eng::ConfigFile file;
    const std::string path = eng::cat("stages/", stage, "/data.json");
    // The stage name becomes one folder of the path, so an empty name or one with a slash is
    // refused before any file is opened. The tests run left to right, which keeps load from seeing
    // such a name.
    if (stage.empty() || stage.find('/') != std::string::npos || file.load(path) != eng::Error::OK) {
        eng::log_debug(eng::cat("save slots: no readable stage file at ", path));
        return info;
    }
    const eng::Value title = file.get_value("info", "title");
    const eng::Value start = file.get_value("info", "start_scene");
    // as_string gives a null pointer for a value that is not a text, so it must be tested before
    // it is followed.
    if (!title.as_string()) {
        eng::log_error(eng::cat("save slots: ", path, ": info.title is not a text"));
        return info;
    }
    info.readable = true;
    info.title = *title.as_string();
    const std::string* scene = start.as_string();
    if (!scene || scene->empty()) {
        eng::log_error(eng::cat("save slots: ", path, ": info.start_scene is not a scene name"));
        return info;
    }
    // The closing slash matters: without it a room of a stage named "vask2" would count as one of
    // "vask".
    const std::string folder = eng::cat("res://stages/", stage, "/");
    // rfind at position 0 is a test for how the text begins. For the stage "vask", "hall" becomes
    // "stages/vask/hall", while "stages/vask/hall" is taken as it stands.
    const bool whole = scene->rfind("stages/", 0) == 0 || scene->rfind("res://", 0) == 0;
    std::string room;
    // The folder is compared with the path that validation returns in room, not with the raw text,
    // so a full path into another stage, such as "stages/other/hall", is refused here. Existence
    // is asked last, for a path already known to lie in this stage.
    if (!eng::validate_resource_path(whole ? *scene : eng::cat("stages/", stage, "/", *scene), room) ||
        room.rfind(folder, 0) != 0 || !eng::ResourceLoader::exists(room)) {
        eng::log_error(eng::cat("save slots: ", path, ": info.start_scene \"", *scene, "\" is not a room of this stage"));
        return info;
    }
    info.start_room = room;
    return info;
}

// ---------------------------------------------------------------- set-up

void ManageSavegame::bind_members(eng::ClassBinder<ManageSavegame>& b) {
    // _connect_controls names these methods as plain text, so a name changed here must change
    // there too. The three keyboard buttons for erasing, accepting and cancelling are bound
    // straight to erase_letter, confirm_name and cancel_name, which _process also calls for the
    // matching actions.
    b.method("_on_BtnSave_pressed", &ManageSavegame::_on_BtnSave_pressed);
    b.method("_on_key_pressed", &ManageSavegame::_on_key_pressed);
    b.method("_on_BtnQuickLoad_pressed", &ManageSavegame::_on_BtnQuickLoad_pressed);
    b.method("_on_BtnNormalLoad_pressed", &ManageSavegame::_on_BtnNormalLoad_pressed);
    b.method("_on_BtnExitQuickSaveMenu_pressed", &ManageSavegame::_on_BtnExitQuickSaveMenu_pressed);
    b.method("_on_BtnEraseLetter_pressed", &ManageSavegame::erase_letter);
    b.method("_on_BtnCreatedSaveName_pressed", &ManageSavegame::confirm_name);
    b.method("_on_BtnCancelSaveName_pressed", &ManageSavegame::cancel_name);
    b.method("_on_BtnDiffL_pressed", &ManageSavegame::_on_BtnDiffL_pressed);
    b.method("_on_BtnDiffR_pressed", &ManageSavegame::_on_BtnDiffR_pressed);
    b.method("_on_BtnDiffSelected_pressed", &ManageSavegame::_on_BtnDiffSelected_pressed);
    b.method("_on_CarouselMenu_focused_to", &ManageSavegame::_on_CarouselMenu_focused_to);
    b.method("_on_BtnDeleteSaveData_pressed", &ManageSavegame::_on_BtnDeleteSaveData_pressed);
    b.method("_on_BtnReturnFromDeleteMenu_pressed", &ManageSavegame::_on_BtnReturnFromDeleteMenu_pressed);
    b.method("_on_BtnDeleteSlot_pressed", &ManageSavegame::_on_BtnDeleteSlot_pressed);
    b.method("_on_BtnReturn_pressed", &ManageSavegame::_on_BtnReturn_pressed);
    b.method("_on_prompt_visibility_changed", &ManageSavegame::_on_prompt_visibility_changed);
    b.method("_on_BtnRestoreData_pressed", &ManageSavegame::_on_BtnRestoreData_pressed);
    b.method("_on_BtnCloseRestoreDataPopup_pressed", &ManageSavegame::_on_BtnCloseRestoreDataPopup_pressed);
    b.method("_on_BtnSelectSnapshotPlaystore_pressed", &ManageSavegame::_on_BtnSelectSnapshotPlaystore_pressed);
    b.method("_on_SpinBoxSlotSnapshotSave_value_changed", &ManageSavegame::_on_SpinBoxSlotSnapshotSave_value_changed);
    b.method("_on_BtnStartRestoreSnapshot_pressed", &ManageSavegame::_on_BtnStartRestoreSnapshot_pressed);
    b.method("_on_BtnCancelRestoreSnapshot_pressed", &ManageSavegame::_on_BtnCancelRestoreSnapshot_pressed);
    b.method("_on_BtnConfirmedRestoreSnapshot_pressed", &ManageSavegame::_on_BtnConfirmedRestoreSnapshot_pressed);
    b.method("_on_BtnAcceptDataRestored_pressed", &ManageSavegame::_on_BtnAcceptDataRestored_pressed);
    b.method("reload", &ManageSavegame::reload);
}

std::string ManageSavegame::_stage() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Every access to the saves and the stage file on this screen takes its stage from here, so
    // the fallback keeps them in agreement when VarsGlobal is absent.
    return vars ? vars->selected_stage : std::string("vask");
}

void ManageSavegame::_ready() {
    _carousel = get_node_as<eng::Carousel>(CAROUSEL);
    _name = get_node_as<eng::Label>(NAME_LABEL);
    // The typed name is the player's, never a translation key.
    if (_name) _name->set_translate(false);
    if (Audio* audio = Audio::singleton()) audio->play_music(MUSIC, "high", MUSIC_FADE);
    _focus("BtnSave0");
    _connect_controls();
    Savedata* saves = Savedata::singleton();
    // An erase button works only for a slot with a normal save. The last argument asks for the
    // quick save when true, so a slot with nothing but a quick save counts as empty here.
    for (int64_t slot = 0; slot < Savedata::SLOT_COUNT; ++slot)
        if (auto* erase = get_node_as<eng::BaseButton>(eng::cat(ERASE, "/BtnDeleteSlot", slot)))
            erase->set_disabled(!saves || !saves->game_exists(slot, _stage(), false));
    if (auto* title = get_node_as<eng::Label>("LblStageTitle")) {
        const StageInfo stage = read_stage(_stage());
        // An unreadable stage file hides the title rather than leaving whatever text the scene
        // holds.
        title->set_visible(stage.readable);
        if (stage.readable) title->set_text(eng::format_text("- %s -", {eng::tr(stage.title)}));
    }
    // Hidden until _on_sign_in_result reports a signed-in player, so it stays away when no cloud
    // service runs.
    if (auto* restore = get_node_as<eng::CanvasItem>("BtnRestoreData")) restore->hide();
    eng::CloudGameServices& cloud = eng::cloud_services();
    if (cloud.is_running()) {
        // The handlers are in place before the query, so an answer that comes at once is not lost.
        cloud.connect("sign_in_result", eng::callable_mp(this, &ManageSavegame::_on_sign_in_result));
        cloud.connect("snapshot_loaded", eng::callable_mp(this, &ManageSavegame::_on_snapshot_loaded));
        cloud.query_signed_in();
    }
}

void ManageSavegame::_connect_controls() {
    // A path with no node is skipped without a word, so a layout may lack some of these buttons; a
    // misspelt path is just as silent.
    auto link = [this](const std::string& path, const char* method, eng::Array binds = {}) {
        if (eng::Node* n = get_node_or_null(path)) n->connect("pressed", this, method, binds);
    };
    for (int64_t slot = 0; slot < Savedata::SLOT_COUNT; ++slot) {
        // The slot number travels with the connection, which lets one handler serve every slot.
        link(eng::cat("BtnSave", slot), "_on_BtnSave_pressed", eng::Array{slot});
        link(eng::cat(ERASE, "/BtnDeleteSlot", slot), "_on_BtnDeleteSlot_pressed", eng::Array{slot});
    }
    // The letter is the button's text at this moment; a text changed later would still type the
    // old letter. Children that are not buttons are passed over.
    if (eng::Node* keys = get_node_or_null(KEYS))
        for (eng::Node* key : keys->get_children())
            if (auto* button = dynamic_cast<eng::Button*>(key))
                button->connect("pressed", this, "_on_key_pressed", eng::Array{button->get_text()});
    const std::pair<const char*, const char*> buttons[] = {
        {"PopupQuicksaveExists/BtnQuickLoad", "_on_BtnQuickLoad_pressed"},
        {"PopupQuicksaveExists/BtnNormalLoad", "_on_BtnNormalLoad_pressed"},
        {"PopupQuicksaveExists/BtnExitQuickSaveMenu", "_on_BtnExitQuickSaveMenu_pressed"},
        {"PopupKeyboard/BtnEraseLetter", "_on_BtnEraseLetter_pressed"},
        {"PopupKeyboard/BtnCreatedSaveName", "_on_BtnCreatedSaveName_pressed"},
        {"PopupKeyboard/BtnCancelSaveName", "_on_BtnCancelSaveName_pressed"},
        {"PopupDifficulty/BtnDiffL", "_on_BtnDiffL_pressed"},
        {"PopupDifficulty/BtnDiffR", "_on_BtnDiffR_pressed"},
        {DIFF_BUTTON, "_on_BtnDiffSelected_pressed"},
        {"BtnDeleteSaveData", "_on_BtnDeleteSaveData_pressed"},
        {"PopupDeleteData/BtnReturnFromDeleteMenu", "_on_BtnReturnFromDeleteMenu_pressed"},
        {"BtnReturn", "_on_BtnReturn_pressed"},
        {"BtnRestoreData", "_on_BtnRestoreData_pressed"},
        {"PopupRestoreData/BtnCloseRestoreDataPopup", "_on_BtnCloseRestoreDataPopup_pressed"},
        {"PopupRestoreData/BtnSelectSnapshotPlaystore", "_on_BtnSelectSnapshotPlaystore_pressed"},
        {RESTORE_START, "_on_BtnStartRestoreSnapshot_pressed"},
        {"PopupRestoreDataConfirmation/BtnCancelRestoreSnapshot", "_on_BtnCancelRestoreSnapshot_pressed"},
        {"PopupRestoreDataConfirmation/BtnConfirmedRestoreSnapshot", "_on_BtnConfirmedRestoreSnapshot_pressed"},
        {PROGRESS_ACCEPT, "_on_BtnAcceptDataRestored_pressed"},
    };
    for (const auto& [path, method] : buttons) link(path, method);
    if (_carousel) _carousel->connect("focused_to", this, "_on_CarouselMenu_focused_to");
    if (eng::Node* spin = get_node_or_null(RESTORE_SLOT))
        spin->connect("value_changed", this, "_on_SpinBoxSlotSnapshotSave_value_changed");
    // Each row of prompts shows exactly while its prompt icon does.
    const std::pair<const char*, const char*> rows[] = {
        {"HBxHelpers/HelperIconBtn", "HBxHelpers"},
        {"PopupKeyboard/HBxKeyboardHelpers/HelperIconBtnSelectKybrd", "PopupKeyboard/HBxKeyboardHelpers"},
    };
    for (const auto& [icon, row] : rows) {
        eng::Node* n = get_node_or_null(icon);
        if (!n) continue;
        n->connect("visibility_changed", this, "_on_prompt_visibility_changed", eng::Array{icon, row});
        // The signal tells only of later changes, so the first state is copied by hand.
        _on_prompt_visibility_changed(icon, row);
    }
}

void ManageSavegame::_on_prompt_visibility_changed(const std::string& icon, const std::string& row) {
    auto* i = get_node_as<eng::CanvasItem>(icon);
    auto* r = get_node_as<eng::CanvasItem>(row);
    if (i && r) r->set_visible(i->is_visible());
}

// ---------------------------------------------------------------- helpers

void ManageSavegame::_focus(const char* path) {
    // A missing node is passed over, here and in the pop-up helpers below, so callers need not
    // test for it.
    if (auto* c = get_node_as<eng::Control>(path)) c->grab_focus();
}

void ManageSavegame::_show_popup(const char* path) {
    if (auto* p = get_node_as<eng::Popup>(path)) p->popup();
}

void ManageSavegame::_hide_popup(const char* path) {
    if (auto* p = get_node_as<eng::Control>(path)) p->hide();
}

bool ManageSavegame::_popup_shown(const char* path) const {
    auto* p = get_node_as<eng::Control>(path);
    // A pop-up that is missing counts as closed, so the steps that require it to be open do
    // nothing.
    return p && p->is_visible();
}

void ManageSavegame::_set_result(eng::Label* label, const std::string& text, bool refused) {
    if (!label) return;
    // The colour is set each time, or the red of an earlier refusal would stay on the next good
    // result.
    label->add_color_override("font_color", refused ? RESULT_REFUSED : RESULT_OK);
    label->set_text(text);
}

std::string ManageSavegame::get_typed_name() const { return _name ? _name->get_text() : std::string(); }

// ---------------------------------------------------------------- per frame

void ManageSavegame::_process(double) {
    if (_leaving) return;
    eng::Input& input = eng::Input::get();
    // The keyboard stays open beneath the difficulty pop-up, so the upper one is tested first and
    // ends the frame. Otherwise ui_cancel would erase letters of the name underneath.
    if (_popup_shown(DIFFICULTY)) {
        if (input.is_action_just_pressed("ui_accept")) confirm_difficulty();
        return;
    }
    if (!_popup_shown(KEYBOARD)) return;
    // Chained so that at most one of the three acts in a frame; with ui_cancel and ui_start
    // pressed together, a letter is erased and the name is not confirmed.
    if (input.is_action_just_pressed("ui_cancel")) erase_letter();
    else if (input.is_action_just_pressed("ui_start")) confirm_name();
    else if (input.is_action_just_pressed("ui_select")) cancel_name();
}

// ---------------------------------------------------------------- slots and loading

void ManageSavegame::open_slot(int64_t slot) {
    // Valid slots run from 0 to SLOT_COUNT - 1; anything else is ignored before it can reach
    // selected_slot.
    if (_leaving || slot < 0 || slot >= Savedata::SLOT_COUNT) return;
    play("ui_accept");
    VarsGlobal* vars = VarsGlobal::singleton();
    // Stored before the branches below, since load and the ways back out of the pop-ups read the
    // slot from here.
    if (vars) vars->selected_slot = slot;
    auto* button = get_node_as<ButtonSavegame>(eng::cat("BtnSave", slot));
    Savedata* saves = Savedata::singleton();
    // A slot whose button cannot be found is handled as empty. The name is cleared because an
    // earlier, cancelled try may have left letters in the label.
    if (!button || button->is_empty_slot()) {
        if (_name) _name->set_text("");
        _show_popup(KEYBOARD);
        if (eng::Node* keys = get_node_or_null(KEYS); keys && keys->get_child_count() > 0)
            if (auto* first = dynamic_cast<eng::Control*>(keys->get_child(0))) first->grab_focus();
        return;
    }
    // The player is asked only when there is a choice to make; without a quick save the normal one
    // loads at once.
    if (saves && saves->game_exists(slot, _stage(), true)) {
        _show_popup(QUICK);
        _focus("PopupQuicksaveExists/BtnQuickLoad");
        return;
    }
    load(false);
}

void ManageSavegame::load(bool quick) {
    if (_leaving) return;
    play("ui_accept");
    VarsGlobal* vars = VarsGlobal::singleton();
    Savedata* saves = Savedata::singleton();
    if (!vars || !saves) return;
    // The old game's state is cleared before load_game fills in the new one, so that flags from an
    // earlier session do not mix with the loaded save. A refused load therefore returns with the
    // flags already cleared.
    vars->flags.clear();
    vars->reset_data();
    const int64_t slot = vars->selected_slot;
    const std::string stage = _stage();
    const eng::Error e = saves->load_game(slot, stage, quick);
    // A mismatch gets a notice of its own, without an error name; other failures add the name of
    // the error to theirs.
    if (e == Savedata::ERR_SAVE_MISMATCH) {
        notify(MISMATCH_NOTICE);
        return;
    }
    if (e != eng::Error::OK) {
        notify(eng::cat(LOAD_FAILED_NOTICE, code(e)));
        return;
    }
    const std::string room = vars->game_data.get("current_room_path").to_string();
    // The save may name a room that the game no longer has. It is tested here, while the player
    // can still stay on this screen and pick another slot.
    if (room.empty() || !eng::ResourceLoader::exists(room)) {
        eng::log_error(eng::cat("save slots: slot ", slot, " resumes in a room that is not there: \"", room, "\""));
        notify(eng::cat(LOAD_FAILED_NOTICE, code(eng::Error::ERR_FILE_NOT_FOUND)));
        return;
    }
    vars->current_room_changer.clear();
    // The refusals above all return before this point, so a failed load does not reach the
    // deletion of the quick save. That deletion also follows a normal load, and if it fails the
    // player is told but the game still starts.
    if (Audio* audio = Audio::singleton()) audio->stop_music();
    // A quick save is good for one return only.
    if (saves->game_exists(slot, stage, true))
        if (const eng::Error gone = saves->delete_game(slot, stage, true); gone != eng::Error::OK)
            notify(eng::cat(QUICK_DELETE_FAILED_NOTICE, code(gone)));
    _leave_for(room);
}

void ManageSavegame::_on_BtnExitQuickSaveMenu_pressed() {
    play("ui_cancel");
    _hide_popup(QUICK);
    VarsGlobal* vars = VarsGlobal::singleton();
    // The focus returns to the slot that opened the menu, or to the first one without VarsGlobal.
    _focus(eng::cat("BtnSave", vars ? vars->selected_slot : 0).c_str());
}

// ---------------------------------------------------------------- the name

void ManageSavegame::_on_key_pressed(const std::string& letter) {
    // The letter buttons remain under the difficulty pop-up and during the exit, so a late press
    // must not alter a name already confirmed.
    if (!_popup_shown(KEYBOARD) || _popup_shown(DIFFICULTY) || _leaving) return;
    type_letter(letter);
}

void ManageSavegame::type_letter(const std::string& letter) {
    play("ui_put_object");
    if (!_name || eng::utf8_length(_name->get_text()) >= NAME_LIMIT) return;
    _name->set_text(_name->get_text() + letter);
}

void ManageSavegame::erase_letter() {
    play("ui_erase");
    if (!_name || _name->get_text().empty()) return;
    const std::string text = _name->get_text();
    _name->set_text(text.substr(0, eng::utf8_prev(text, text.size())));
}

void ManageSavegame::confirm_name() {
    // An empty name is accepted here; _start_new_game puts DEFAULT_NAME in its place. The second
    // test stops a repeated press from opening the difficulty pop-up again.
    if (!_popup_shown(KEYBOARD) || _popup_shown(DIFFICULTY)) return;
    play("ui_accept");
    _show_popup(DIFFICULTY);
    if (_carousel) {
        _carousel->set_active(true);
        // Called by hand so that the lock, the button's text and the description fit the entry
        // already selected, without waiting for the player to move. The pop-up must be shown
        // first, as the handler plays its sound only then.
        _on_CarouselMenu_focused_to(_carousel->get_selected_index());
    }
    _focus(DIFF_BUTTON);
}

void ManageSavegame::cancel_name() {
    // While the difficulty pop-up is open the name can no longer be cancelled, or the keyboard
    // would vanish from beneath it.
    if (!_popup_shown(KEYBOARD) || _popup_shown(DIFFICULTY)) return;
    play("ui_cancel");
    _hide_popup(KEYBOARD);
    VarsGlobal* vars = VarsGlobal::singleton();
    _focus(eng::cat("BtnSave", vars ? vars->selected_slot : 0).c_str());
}

// ---------------------------------------------------------------- the difficulty

void ManageSavegame::_on_BtnDiffL_pressed() {
    // Only moves the carousel; the lock and the texts are brought up to date in
    // _on_CarouselMenu_focused_to.
    if (_carousel) _carousel->previous();
}

void ManageSavegame::_on_BtnDiffR_pressed() {
    if (_carousel) _carousel->next();
}

void ManageSavegame::_on_BtnDiffSelected_pressed() {
    if (_popup_shown(DIFFICULTY)) confirm_difficulty();
}

void ManageSavegame::confirm_difficulty() {
    // Both ui_accept in _process and the button itself lead here. The first call that starts a
    // game hides the pop-up, so a second one from the same press stops at this test.
    if (_leaving || !_popup_shown(DIFFICULTY)) return;
    auto* button = get_node_as<eng::BaseButton>(DIFF_BUTTON);
    // The button's disabled state is the lock, as set by _on_CarouselMenu_focused_to. ui_accept in
    // _process does not go through the button, so the state has to be asked for here.
    if (button && button->is_disabled()) {
        play("ui_incorrect");
        return;
    }
    // Without a carousel the new game takes difficulty 0.
    _start_new_game(_carousel ? _carousel->get_selected_index() : 0);
}

void ManageSavegame::_on_CarouselMenu_focused_to(int64_t index) {
    if (_popup_shown(DIFFICULTY)) play("ui_big_btn_focused");
    Achievments* ach = Achievments::singleton();
    // Index 2 is locked until "ach22" is unlocked, and stays locked when Achievments is absent;
    // indexes 0 and 1 do not ask. With index 2 locked the button is disabled and reads "LOCKED",
    // and moving to index 1 enables it again.
    const bool locked = index == LOCKED_DIFFICULTY && !(ach && ach->is_ach_unlocked(LOCK_ACHIEVEMENT));
    if (auto* button = get_node_as<eng::Button>(DIFF_BUTTON)) {
        button->set_disabled(locked);
        button->set_text(eng::tr(locked ? "LOCKED" : "ACTION_UI_ACCEPT"));
    }
    if (_carousel)
        if (eng::Node* picture = _carousel->get_item(int(LOCKED_DIFFICULTY)))
            if (auto* sparks = dynamic_cast<eng::CPUParticles2D*>(picture->get_node_or_null("Particles"))) {
                // The sparks belong to the picture of the lockable difficulty but follow the entry
                // in focus, so they stop as soon as the player moves to another one.
                sparks->set_visible(locked);
                sparks->set_emitting(locked);
            }
    // The index is part of the translation key: index 1 looks up "DIFFICULTY_DESCRIPTION_1". The
    // result is set between angle quotes.
    if (auto* text = get_node_as<eng::Label>(DIFF_TEXT))
        text->set_text(eng::cat("\u00ab ", eng::tr(eng::format_text("DIFFICULTY_DESCRIPTION_%d", {index})), " \u00bb"));
}

void ManageSavegame::_start_new_game(int64_t difficulty) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    _focus(DIFFICULTY);
    _hide_popup(DIFFICULTY);
    if (_carousel) _carousel->set_active(false);
    // The reset comes before the name and the difficulty are stored, or it would undo them.
    // Nothing in this method calls Savedata, so the slot's file is not written at this step.
    vars->flags.clear();
    vars->reset_data();
    std::string name = get_typed_name();
    if (name.empty()) {
        name = DEFAULT_NAME;
        // The label gets the default as well, so the keyboard shows the name in use if the stage
        // turns out not to start.
        if (_name) _name->set_text(name);
    }
    vars->game_data.set("save_name", name);
    vars->set_diff_stats(difficulty);
    Config* config = Config::singleton();
    // Without a stored value the flag reads as false, so the block runs on the first new game and
    // is skipped once the flag is set.
    if (config && !Config::read_checked("misc", "firsttime_created_savegame", false).to_bool()) {
        config->set_value("misc", "firsttime_created_savegame", true);
        // The first play-through sets the assists by its difficulty; later ones leave the
        // player's own choice in the options alone.
        const bool assists = difficulty != 0;
        // Difficulty 0 turns both assists off; 1 and 2 turn them on.
        config->set_value("difficulty", "dynamic_knockback", assists);
        config->set_value("difficulty", "desperation_attack", assists);
    }
    const StageInfo stage = read_stage(_stage());
    if (stage.start_room.empty()) {
        // A stage that cannot be started: the name stays on the keyboard for another try.
        if (eng::Node* keys = get_node_or_null(KEYS); keys && keys->get_child_count() > 0)
            if (auto* first = dynamic_cast<eng::Control*>(keys->get_child(0))) first->grab_focus();
        return;
    }
    // Started only once a start room is known, so a stage that cannot start leaves the stopwatch
    // alone.
    if (Stopwatch* watch = Stopwatch::singleton()) watch->start();
    _leave_for(stage.start_room);
}

// ---------------------------------------------------------------- leaving

eng::Task ManageSavegame::_leave_for(std::string path) {
    // Raised before the wait below, so that a second load or start cannot begin while the exit
    // animation runs. The path is taken by value because this coroutine outlives its caller's
    // strings: a reference to the room in load would dangle after the wait.
    _leaving = true;
    _destination = path;
    if (Audio* audio = Audio::singleton()) audio->stop_music();
    // The difficulty pop-up is not in this list because _start_new_game has closed it already.
    for (const char* popup : {KEYBOARD, QUICK, ERASE}) _hide_popup(popup);
    play("cinematic_hit");
    // Takes the focus off the slot buttons, so ui_accept does not press one of them during the
    // exit.
    _focus("ControlGameLoaded");
    set_process(false);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("PreGoToSceneAnim"))
        if (anim->has_animation("show")) anim->play("show");
    auto* timer = get_node_as<eng::Timer>("TimerGoToScene");
    if (timer) timer->start();
    // The wait is for the timer's own length. In the editor, or without a timer, the scene changes
    // at once, since there would be no signal to wait for or no need to sit through it.
    if (timer && !Features::check("editor")) co_await eng::wait_signal(timer, "timeout");
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(path);
}

void ManageSavegame::_on_BtnReturn_pressed() {
    if (_leaving) return;
    play("ui_cancel");
    SceneChanger* changer = SceneChanger::singleton();
    // If the change is refused the flag stays false and the slots can still be used.
    _leaving = changer && changer->change_scene(MAIN_MENU);
}

// ---------------------------------------------------------------- erasing

void ManageSavegame::_on_BtnDeleteSaveData_pressed() {
    play("ui_accept");
    _show_popup(ERASE);
    // The focus starts on the way back, so a second, hasty ui_accept closes the menu instead of
    // erasing a slot.
    _focus("PopupDeleteData/BtnReturnFromDeleteMenu");
}

void ManageSavegame::_on_BtnReturnFromDeleteMenu_pressed() {
    play("ui_cancel");
    _hide_popup(ERASE);
    VarsGlobal* vars = VarsGlobal::singleton();
    _focus(eng::cat("BtnSave", vars ? vars->selected_slot : 0).c_str());
}

void ManageSavegame::erase_slot(int64_t slot) {
    Savedata* saves = Savedata::singleton();
    if (_leaving || !saves) return;
    play("ui_success");
    const std::string stage = _stage();
    // The normal save goes first, and if that fails the method returns with the quick save
    // untouched. The quick save must follow it, or the emptied slot would keep a game to resume.
    const eng::Error e = saves->delete_game(slot, stage, false);
    if (e != eng::Error::OK) {
        notify(eng::cat(ERASE_FAILED_NOTICE, code(e)));
        return;
    }
    if (saves->game_exists(slot, stage, true)) saves->delete_game(slot, stage, true);
    // Slots count from 0 in the code and from 1 for the player: slot 0 is announced as "(slot:
    // 1)".
    notify(eng::tr("DATA_ERASE") + eng::format_text(" (slot: %d)", {slot + 1}));
    // A fresh copy of the screen runs _ready again, which works out anew which erase buttons are
    // enabled.
    reload();
}

void ManageSavegame::reload() {
    eng::SceneTree* tree = get_tree();
    if (!tree || _leaving) return;
    eng::Ref<eng::PackedScene> scene;
    std::string why;
    if (eng::ResourceLoader::load_scene(get_filename(), scene, true, &why) != eng::Error::OK) {
        eng::log_error(eng::cat("save slots: cannot reload ", get_filename(), ": ", why));
        return;
    }
    if (eng::Node* again = scene->instance()) {
        // Set only when the new copy exists. If loading or instancing fails, the present screen
        // stays in use and still accepts input.
        _leaving = true;
        tree->change_scene_to(again);
    }
}

// ---------------------------------------------------------------- the cloud restore

void ManageSavegame::_on_sign_in_result(bool signed_in) {
    // The restore is offered for the "vask" stage alone. A later result of false does not hide the
    // button again.
    if (signed_in && _stage() == "vask")
        if (auto* restore = get_node_as<eng::CanvasItem>("BtnRestoreData")) restore->show();
}

void ManageSavegame::_on_BtnRestoreData_pressed() {
    play("ui_accept");
    // A record from an earlier visit is dropped, so Start refuses until a new snapshot has been
    // accepted.
    _waiting_record.clear();
    _hide_popup(RESTORE_INFO);
    _set_result(get_node_as<eng::Label>(RESTORE_RESULT), "", false);
    _show_popup(RESTORE);
    _focus("PopupRestoreData/BtnSelectSnapshotPlaystore");
}

void ManageSavegame::_on_BtnCloseRestoreDataPopup_pressed() {
    play("ui_cancel");
    _hide_popup(RESTORE);
    _focus("BtnSave0");
}

void ManageSavegame::_on_BtnSelectSnapshotPlaystore_pressed() {
    play("ui_accept");
    _waiting_record.clear();
    _set_result(get_node_as<eng::Label>(RESTORE_RESULT), eng::tr("LOADING"), false);
    // The slot and the start button stay disabled while the snapshot is on its way;
    // _on_snapshot_loaded enables them again whatever the outcome.
    if (auto* spin = get_node_as<CustomSpinBox>(RESTORE_SLOT)) spin->set_disabled(true);
    if (auto* start = get_node_as<eng::BaseButton>(RESTORE_START)) start->set_disabled(true);
    eng::cloud_services().show_saved_games(_stage(), false, true, SNAPSHOTS_SHOWN);
}

void ManageSavegame::_on_snapshot_loaded(int64_t error, const std::string&, const std::string& content,
                                         const eng::Dictionary& metadata) {
    if (auto* spin = get_node_as<CustomSpinBox>(RESTORE_SLOT)) spin->set_disabled(false);
    if (auto* start = get_node_as<eng::BaseButton>(RESTORE_START)) start->set_disabled(false);
    if (auto* info = get_node_as<eng::CanvasItem>(RESTORE_INFO)) info->show();
    auto* result = get_node_as<eng::Label>(RESTORE_RESULT);
    // Emptied before any test, so each refusal below leaves nothing to write. Only the end of this
    // method, after all the checks, fills it again.
    _waiting_record.clear();
    if (error != 0 || content.empty()) {
        play("ui_incorrect");
        _set_result(result, eng::tr("NO_DATA"), true);
        return;
    }
    // A snapshot comes from outside: it must be a record of this stage's rooms, or nothing of it
    // is offered for writing.
    eng::Value parsed;
    // The first failure is kept in e and the later steps run only while it is OK. The text "[1]",
    // for example, is valid JSON but not a dictionary, so it ends as ERR_INVALID_DATA.
    eng::Error e = eng::parse_json(content, parsed);
    if (e == eng::Error::OK && parsed.type() != eng::ValueType::DICTIONARY) e = eng::Error::ERR_INVALID_DATA;
    eng::Dictionary record;
    std::string why;
    if (e == eng::Error::OK) {
        record = VarsGlobal::get_dict_parsed_fixed(parsed.to_dictionary());
        // The check works on a deep copy, so anything it changes in its argument does not reach
        // the record that is kept.
        eng::Dictionary checked = record.duplicate(true);
        e = Savedata::check_record(checked, _stage(), &why);
    }
    if (e != eng::Error::OK) {
        eng::log_warning(eng::cat("save slots: snapshot refused: ", why.empty() ? code(e) : why));
        play("ui_incorrect");
        _set_result(result, eng::cat("ERROR: ", code(e)), true);
        return;
    }
    play("ui_success");
    // _on_BtnStartRestoreSnapshot_pressed copies this text into the confirmation, so the player
    // sees there which snapshot is meant.
    _set_result(result,
                eng::format_text("%s / %s", {metadata.get("description").to_string(), metadata.get("device_name").to_string()}),
                false);
    _waiting_record = record;
}

void ManageSavegame::_on_SpinBoxSlotSnapshotSave_value_changed(int64_t value) {
    // The box counts from 1 and the slots from 0: a value of 1 gives slot 0. A value of 0 would
    // give -1 and is raised to 0, and one above SLOT_COUNT gives the last slot.
    _restore_slot = std::clamp<int64_t>(value - 1, 0, Savedata::SLOT_COUNT - 1);
}

void ManageSavegame::_on_BtnStartRestoreSnapshot_pressed() {
    // The start button may be enabled after a refused snapshot, so the record itself decides
    // whether there is anything to restore.
    if (_waiting_record.empty()) {
        play("ui_incorrect");
        return;
    }
    play("ui_accept");
    auto* result = get_node_as<eng::Label>(RESTORE_RESULT);
    if (auto* resume = get_node_as<eng::Label>("PopupRestoreDataConfirmation/LblSnapshotResume"))
        resume->set_text(result ? result->get_text() : std::string());
    // Shown counting from 1, to agree with the box the slot was picked in.
    if (auto* slot = get_node_as<eng::Label>("PopupRestoreDataConfirmation/LblSlotNumConfirm"))
        slot->set_text(std::to_string(_restore_slot + 1));
    _show_popup(CONFIRM);
    _focus("PopupRestoreDataConfirmation/BtnConfirmedRestoreSnapshot");
}

void ManageSavegame::_on_BtnCancelRestoreSnapshot_pressed() {
    play("ui_cancel");
    _hide_popup(CONFIRM);
    // The restore pop-up is still open beneath the confirmation, so the focus goes back to its
    // start button.
    _focus(RESTORE_START);
}

void ManageSavegame::_on_BtnConfirmedRestoreSnapshot_pressed() {
    // The restore spans several frames, and this keeps a second press from starting another write
    // to the slot meanwhile.
    if (!_restoring) _restore();
}

eng::Task ManageSavegame::_restore() {
    _restoring = true;
    auto* text = get_node_as<eng::Label>(PROGRESS_TEXT);
    auto* accept = get_node_as<eng::Control>(PROGRESS_ACCEPT);
    _set_result(text, eng::tr("LOADING"), false);
    // Hidden until the result is known, so the player cannot dismiss the pop-up while the write is
    // pending.
    if (accept) accept->hide();
    _hide_popup(CONFIRM);
    _show_popup(PROGRESS);
    co_await eng::wait(RESTORE_WAIT);
    Savedata* saves = Savedata::singleton();
    // The record and the slot are read after the wait, not at the press. Without Savedata the
    // restore ends in ERR_UNCONFIGURED and is reported like any failed write.
    const eng::Error e =
        saves ? saves->replace_gamedata_to_savefile(_waiting_record, _restore_slot, _stage()) : eng::Error::ERR_UNCONFIGURED;
    if (e == eng::Error::OK) {
        play("ui_success");
        _set_result(text, eng::tr("DATA_RESTORED"), false);
    } else {
        play("ui_incorrect");
        _set_result(text, eng::cat("ERROR: ", code(e)), true);
    }
    // Shown either way: the pop-up has no other way out.
    if (accept) {
        accept->show();
        accept->grab_focus();
    }
    // Lowered on success and failure alike, so another restore can follow. _waiting_record is left
    // filled, and the same snapshot can go into a second slot or be tried again.
    _restoring = false;
}

ENG_REGISTER_SCRIPT(ManageSavegame, "src/screens/manage_savegame");

} // namespace qv
