/*
 * Gives the pickup base what is particular to a note: how to tell that it is owned and what taking
 * it does. Both work on the list player_notes in game_data, where a note is known by its number.
 */
#include "src/game_objects/paper_object.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void PaperObject::bind_members(eng::ClassBinder<PaperObject>& b) {
    b.property("text", &PaperObject::text);
    b.property("type", &PaperObject::type);
}

bool PaperObject::_owned() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars && vars->game_data.get("player_notes", eng::Array()).to_array().has(text);
}

void PaperObject::_take() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("paper_get");
    if (VarsGlobal* vars = VarsGlobal::singleton()) {
        // The slot is a reference into game_data; a missing or non-list value becomes an empty
        // list there before the note is appended.
        eng::Value& slot = vars->game_data[eng::Value("player_notes")];
        if (!slot.as_array()) slot = eng::Array();
        slot.to_array().push_back(text);
    }
    if (Notification* n = Notification::singleton()) n->show_notif(eng::tr("FINDINGS") + ": " + _title());
    _finish();
}

ENG_REGISTER_SCRIPT(PaperObject, "src/game_objects/paper_object");

} // namespace qv
