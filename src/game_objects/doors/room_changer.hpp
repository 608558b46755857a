#pragma once

#include <string>

#include "engine/physics/area2d.hpp"
#include "engine/scene/await.hpp"

namespace eng {
class CollisionShape2D;
class Node2D;
} // namespace eng

namespace qv {

// A passage at a room's edge. Walking into it names its counterpart in the destination room and
// changes the room; in the destination, the changer so named puts the character's placeholder
// on its entry point before she spawns. Signal player_positioned: it has just done so.
class RoomChanger : public eng::Area2D {
    ENG_CLASS(RoomChanger, eng::Area2D)
public:
    enum DIRECTION { LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3 };
    static constexpr const char* PLACEHOLDER = "PlayableCharacter";

    int64_t direction = LEFT;
    std::string identifier;
    std::string id_destination;
    std::string path_destination;
    int64_t size_area = 104;
    int64_t offset_area = 0;
    bool get_parent_double = false;

    static void bind_members(eng::ClassBinder<RoomChanger>& b);
    void _ready() override;

    int64_t get_direction() const { return direction; }
    void set_direction(int64_t d);
    int64_t get_size_area() const { return size_area; }
    void set_size_area(int64_t s);
    int64_t get_offset_area() const { return offset_area; }
    void set_offset_area(int64_t o);
    std::string get_path_destination() const { return path_destination; }
    void set_path_destination(const std::string& path);
    eng::Node2D* get_player_position() const;
    // Whether `path_destination` names a scene that exists.
    bool destination_exists() const;

private:
    void _apply_direction();
    void _apply_shape();
    void _apply_tint();
    void _arrive();
    void _on_body_entered(eng::Node* body);
    eng::Task _leave();

    bool _leaving = false;
};

} // namespace qv
