#pragma once

#include "engine/core/task.hpp"
#include "src/game_objects/enemies/boar_warrior.hpp"

namespace qv {

// The boar's rules, with a call of lightning: most of its attacks strike where the heroine
// stands, more often the harder the game, instead of throwing the axe.
class BoarWarriorLvl10 : public BoarWarrior {
    ENG_CLASS(BoarWarriorLvl10, BoarWarrior)
public:
    BoarWarriorLvl10();
    static void bind_members(eng::ClassBinder<BoarWarriorLvl10>& b);

    bool is_spawning_electro() const { return _spawning_electro; }
    // Lightning (three chances in four, unless a series still runs) or the axe.
    void make_atk();
    // Called by the "electro" animation.
    void spawn_electro();

protected:
    void start_attack() override { make_atk(); }
    bool may_release() const override { return state() == "throw"; }
    void arm(eng::Node& weapon) override;

private:
    eng::Task _electro_series(int64_t strikes);
    // The row of the table its own hurt box reads.
    std::string _identifier() const;

    bool _spawning_electro = false;
    eng::Ref<eng::PackedScene> _ray;
};

} // namespace qv
