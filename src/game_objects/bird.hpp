#pragma once

#include <string>

#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// A bird perched in a room, there to be photographed. A photograph makes every bird of the room
// fly off; one with a photo identifier is then gone for good.
class Bird : public eng::Node2D {
    ENG_CLASS(Bird, eng::Node2D)
public:
    static constexpr const char* FLAG_PREFIX = "bird_";

    std::string identifier = "guardabarranco";
    std::string id_photo;

    static void bind_members(eng::ClassBinder<Bird>& b);
    void _ready() override;

    void fly();
    int64_t get_direction() const { return _dir; }

private:
    void _apply_look();
    eng::Task _fly_away();

    int64_t _dir = 1;
    bool _flying = false;
};

} // namespace qv
