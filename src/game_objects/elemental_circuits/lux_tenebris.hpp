#pragma once

#include "engine/core/object.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// A light over the heroine's head that pushes back the darkness of her vignette. It lasts its
// time, goes out on a change of set, on her death or when cast again, and while it shines every
// new room lights it again.
class LuxTenebris : public eng::Node2D {
    ENG_CLASS(LuxTenebris, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<LuxTenebris>& b);
    void _ready() override;
    void _process(double delta) override;

    void finish_circuit();
    bool is_finishing() const { return _finishing; }
    void _on_TimerActive_timeout() { finish_circuit(); }
    void _on_TimerConnectPlayerSignal_timeout();

private:
    eng::Task _go_out();

    eng::ObjectRef<eng::Node> _vignette;
    bool _finishing = false;
};

} // namespace qv
