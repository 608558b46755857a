#pragma once

#include "src/game_objects/enemies/mummy.hpp"

namespace qv {

// A spider as big as a dog that patrols like the mummy, leans with the slope under it, and
// spits a drifting cloud of venom instead of a wrap.
class GiantSpider : public Mummy {
    ENG_CLASS(GiantSpider, Mummy)
public:
    GiantSpider();
    static void bind_members(eng::ClassBinder<GiantSpider>& b);

protected:
    void _release(eng::Node2D* marker) override;
    void _after_slide() override;

private:
    kit::Part<eng::Node2D> _sprite{"GiantSpider"};
};

} // namespace qv
