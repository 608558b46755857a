#pragma once

#include <cstdint>
#include <string>

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class Carousel;
class Label;
class Popup;
} // namespace eng

namespace qv {

// Where a play-through starts or resumes: the three slots of the selected stage. A filled slot
// loads (its quick save first when there is one, which every load then deletes); an empty one
// asks for a name and a difficulty and starts the stage's first room without writing anything.
// It also erases slots and, with the phone's game services, writes a cloud snapshot back.
class ManageSavegame : public eng::Control {
    ENG_CLASS(ManageSavegame, eng::Control)
public:
    static constexpr size_t NAME_LIMIT = 13; // characters, however many bytes each
    static constexpr const char* DEFAULT_NAME = "VODUVEZ";
    static constexpr const char* MAIN_MENU = "src/screens/main_menu";
    static constexpr const char* MISMATCH_NOTICE = "Beta/Release savefiles are incompatible.";
    static constexpr const char* LOAD_FAILED_NOTICE = "Error Loading: ";
    static constexpr const char* QUICK_DELETE_FAILED_NOTICE = "Error deleting savegame ";
    static constexpr const char* ERASE_FAILED_NOTICE = "Error with delete: ";
    static constexpr int SNAPSHOTS_SHOWN = 50;

    // What a stage's data.json says the save slots need.
    struct StageInfo {
        bool readable = false;  // the file parsed and names a title
        std::string title;      // a translation key
        std::string start_room; // the resource path of the first room, "" when there is none
    };
    // `start_scene` is a room's name inside the stage folder or its whole path; either way it
    // must be a scene under stages/<stage>/ that exists.
    static StageInfo read_stage(const std::string& stage);

    static void bind_members(eng::ClassBinder<ManageSavegame>& b);

    void _ready() override;
    void _process(double delta) override;

    std::string get_typed_name() const;
    int64_t get_restore_slot() const { return _restore_slot; }
    bool has_waiting_record() const { return !_waiting_record.empty(); }
    bool is_leaving() const { return _leaving; }
    const std::string& get_destination() const { return _destination; }

    void open_slot(int64_t slot);
    void load(bool quick);
    void type_letter(const std::string& letter);
    void erase_letter();
    void confirm_name();
    void cancel_name();
    void confirm_difficulty();
    void erase_slot(int64_t slot);

    void _on_BtnSave_pressed(int64_t slot) { open_slot(slot); }
    void _on_key_pressed(const std::string& letter);
    void _on_BtnQuickLoad_pressed() { load(true); }
    void _on_BtnNormalLoad_pressed() { load(false); }
    void _on_BtnExitQuickSaveMenu_pressed();
    void _on_BtnDiffL_pressed();
    void _on_BtnDiffR_pressed();
    void _on_BtnDiffSelected_pressed();
    void _on_CarouselMenu_focused_to(int64_t index);
    void _on_BtnDeleteSaveData_pressed();
    void _on_BtnReturnFromDeleteMenu_pressed();
    void _on_BtnDeleteSlot_pressed(int64_t slot) { erase_slot(slot); }
    void _on_BtnReturn_pressed();
    void _on_prompt_visibility_changed(const std::string& icon, const std::string& row);

    // The cloud restore.
    void _on_sign_in_result(bool signed_in);
    void _on_snapshot_loaded(int64_t error, const std::string& name, const std::string& content,
                             const eng::Dictionary& metadata);
    void _on_BtnRestoreData_pressed();
    void _on_BtnCloseRestoreDataPopup_pressed();
    void _on_BtnSelectSnapshotPlaystore_pressed();
    void _on_SpinBoxSlotSnapshotSave_value_changed(int64_t value);
    void _on_BtnStartRestoreSnapshot_pressed();
    void _on_BtnCancelRestoreSnapshot_pressed();
    void _on_BtnConfirmedRestoreSnapshot_pressed();
    void _on_BtnAcceptDataRestored_pressed() { reload(); }

    // After an erase or a restore: this screen anew, without the scene changer's fade.
    void reload();

private:
    void _connect_controls();
    void _start_new_game(int64_t difficulty);
    eng::Task _leave_for(std::string path);
    eng::Task _restore();
    void _focus(const char* path);
    void _show_popup(const char* path);
    void _hide_popup(const char* path);
    bool _popup_shown(const char* path) const;
    void _set_result(eng::Label* label, const std::string& text, bool refused);
    std::string _stage() const;

    eng::Dictionary _waiting_record;
    int64_t _restore_slot = 0;
    bool _leaving = false;
    bool _restoring = false;
    std::string _destination;
    eng::Carousel* _carousel = nullptr;
    eng::Label* _name = nullptr;
};

} // namespace qv
