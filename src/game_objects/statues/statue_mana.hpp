#pragma once

#include "engine/core/object_id.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// A statue that gives mana while the heroine holds down beside it. Broken by her hits, it gives
// no more, but heals her fully as it breaks.
class StatueMana : public eng::Node2D {
    ENG_CLASS(StatueMana, eng::Node2D)
public:
    static constexpr const char* MANA_SCENE = "src/game_objects/drop_items/mana";

    static void bind_members(eng::ClassBinder<StatueMana>& b);
    void _ready() override;
    void _process(double delta) override;

    bool is_broken() const { return _broken; }

private:
    void _show_icon(bool on);
    void _on_AreaDetectPlayer_body_entered(eng::Node* body);
    void _on_AreaDetectPlayer_body_exited(eng::Node* body);
    void _on_TimerSpawn_timeout();
    void _on_HurtboxEnemySimple_damaged();
    void _on_HurtboxEnemySimple_defeated();

    eng::ObjectID _visitor;
    bool _broken = false;
    eng::Ref<eng::PackedScene> _mana_scene;
};

} // namespace qv
