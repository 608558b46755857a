#pragma once

#include <string>

#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/pickup.hpp"

namespace qv {

// A pickup that holds one member of an enumeration (an item, a piece of equipment, an alloy) and
// shows it as the frame of its sprite. Stage scripts wait for `obtained`.
class CollectiblePickup : public Pickup {
    ENG_CLASS(CollectiblePickup, Pickup)
public:
    bool not_spawn_if_obtained = true;

    static void bind_members(eng::ClassBinder<CollectiblePickup>& b);

    virtual int64_t get_value() const = 0;
    virtual void set_value(int64_t v) = 0;

protected:
    virtual GVar::Enum _kind() const = 0;
    virtual void _ready_collectible() {}
    bool _ready_pickup() final;

    std::string _member_name() const { return GVar::name_of(_kind(), get_value()); }
    std::string _title() const;
    void _play_pickup_sound() const;
    // Says it was taken and goes.
    void _finish();
};

} // namespace qv
