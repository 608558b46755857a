#pragma once

#include <string>

#include "engine/scene/await.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/pickup.hpp"

namespace qv {

// A pickup that holds one member of an enumeration (an item, a piece of equipment, an alloy) and
// shows it as the frame of its sprite. Stage scripts wait for `obtained`.
class CollectiblePickup : public Pickup {
    ENG_CLASS(CollectiblePickup, Pickup)
public:
    static constexpr const char* DIALOG_THEME = "theme-1677182817.cfg";

    bool not_spawn_if_obtained = true;

    static void bind_members(eng::ClassBinder<CollectiblePickup>& b);

    virtual int64_t get_value() const = 0;
    virtual void set_value(int64_t v) = 0;

protected:
    virtual GVar::Enum _kind() const = 0;
    // Whether the heroine already has what this pickup gives; by default its own saved flag.
    virtual bool _owned() const { return _flag_set(); }
    virtual int64_t _frame() const { return get_value(); }
    virtual void _ready_collectible() {}
    bool _ready_pickup() final;

    std::string _member_name() const { return GVar::name_of(_kind(), get_value()); }
    std::string _title() const;
    void _play_pickup_sound() const;
    // Says it was taken and goes.
    void _finish();
    // Hides the pickup, holds the heroine, then stops the game for one line saying what she
    // found ("<heading> > <title>: <description>"); goes on and finishes when it is read.
    eng::Task _one_line_dialogue(std::string heading_key, std::string description);
};

} // namespace qv
