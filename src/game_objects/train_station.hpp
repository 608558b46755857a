#pragma once

#include "engine/core/object_id.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// A station: asked at, it opens the stage's travel map (or, before the story's ride, leads into
// it). Signal interact_requested: the heroine asked at it.
class TrainStation : public eng::Node2D {
    ENG_CLASS(TrainStation, eng::Node2D)
public:
    static constexpr const char* TRAIN_EVENT_ROOM = "stages/vask/amerithia/train_event_1";
    static constexpr const char* TRAIN_EVENT_FLAG = "train_event";

    bool active = true;
    bool opened_menu = false;
    bool go_to_train_event = false;

    static void bind_members(eng::ClassBinder<TrainStation>& b);
    void _ready() override;

    bool get_active() const { return active; }
    // An inactive station shows its shut door and offers no prompt.
    void set_active(bool on);
    eng::Node* get_map_travel_interface() const;

private:
    eng::Task _set_up();
    void _on_prompt_interact_requested();
    eng::Task _open_map();
    void _on_travel_map_closed();

    eng::ObjectID _travel_map;
    eng::Ref<eng::PackedScene> _travel_scene;
};

} // namespace qv
