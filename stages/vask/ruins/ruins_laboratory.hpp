#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/await.hpp"
#include "stages/vask/ruins/ruins_room.hpp"

namespace qv {

// The alchemy laboratory in the ruins: at its bench the heroine talks herself through what she
// carries and, with sulphuric acid in her bag, opens the transmutation panel. The panel does not
// pause the game, so the room holds her and the pause menu until it has closed; the first
// transmutation of a visit earns the laboratory's achievement as the panel closes.
class RuinsLaboratory : public RuinsRoom {
    ENG_CLASS(RuinsLaboratory, RuinsRoom)
public:
    static constexpr const char* ACID_DIALOG = "laboratory-bench";
    static constexpr const char* NO_ACID_DIALOG = "laboratory-no-acid";
    static constexpr const char* ACHIEVEMENT = "ach8";
    static constexpr const char* UNLOCKED_FLAG = "alchemylabunlocked";

    static void bind_members(eng::ClassBinder<RuinsLaboratory>& b);

    void _on_InteractableArea2DIndicator_interact_requested();
    void _on_CraftingInterface_transmutation_made(int64_t obj_id, const std::string& type);
    void _on_CraftingInterface_closed();

    bool is_talking() const { return _talking; }
    // Sulphuric acid in the bag (or a bench already opened with it in an earlier visit).
    static bool has_sulfuric_acid();

private:
    eng::Task _use_bench();
    void _give_room_back();

    bool _talking = false;
    bool _made_something = false; // in this visit
};

} // namespace qv
