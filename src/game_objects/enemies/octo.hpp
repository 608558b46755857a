#pragma once

#include "src/game_objects/enemies/krisiora.hpp"

namespace qv {

// The octopus swims as the krisiora does, in strokes toward the heroine; only its look differs.
class Octo : public Krisiora {
    ENG_CLASS(Octo, Krisiora)
public:
    static void bind_members(eng::ClassBinder<Octo>&) {}
};

} // namespace qv
