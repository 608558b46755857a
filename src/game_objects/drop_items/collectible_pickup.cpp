#include "src/game_objects/drop_items/collectible_pickup.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"

namespace qv {

void CollectiblePickup::bind_members(eng::ClassBinder<CollectiblePickup>& b) {
    b.property("not_spawn_if_obtained", &CollectiblePickup::not_spawn_if_obtained);
    b.signal("obtained");
}

bool CollectiblePickup::_ready_pickup() {
    const int64_t v = get_value();
    // NONE (-1) is what a hand-placed pickup holds until it is given something.
    if (not_spawn_if_obtained && (_flag_set() || v == -1)) {
        queue_free();
        return false;
    }
    if (v < 0 || _member_name().empty()) {
        eng::log_error(eng::cat(get_class_name(), " ", get_path(), ": ", v, " is no ", GVar::enum_name(_kind())));
        queue_free();
        return false;
    }
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite")) sprite->set_frame(int(v));
    _ready_collectible();
    return true;
}

std::string CollectiblePickup::_title() const { return eng::tr(_member_name() + "_TITLE"); }

void CollectiblePickup::_play_pickup_sound() const {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("item_pickup");
}

void CollectiblePickup::_finish() {
    emit_signal("obtained");
    queue_free();
}

ENG_REGISTER_CLASS(CollectiblePickup);

} // namespace qv
