#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/await.hpp"

namespace qv {

class GameInterface;

// What every inventory item does when it is used: one table for the inventory page and the quick
// menu alike, so a potion cannot heal one amount here and another there by accident.
class ItemEffects {
public:
    enum class Effect {
        NONE,
        HEAL_SHARE, // a share of the maximum, cut to a whole number
        HEAL_FULL,
        HEAL,
        HP_TO_ONE,
        MANA,
        MANA_FULL,
        CURE_POISON,
        CURE_CURSE,
        CURE_INJURY,
        CURE_ALL,
        BUFF,
        WARM_UP,
        CLEAR_DIZZY,
        TELEPORT,
        CANDY,
        PHOTOGRAPH,
    };
    enum class Refusal {
        NEVER,
        ALWAYS,
        HP_FULL,
        MP_FULL,
        NOT_POISONED,
        NOT_CURSED,
        NOT_INJURED,
        NO_STATUS,
        BUFF_ON,
        NOT_COLD,
        NO_TELEPORT,
        NO_CAMERA,
    };

    struct Row {
        int64_t item = -1;
        Effect effect = Effect::NONE;
        Refusal refusal = Refusal::ALWAYS;
        double amount = 0.0;        // points, a share of the maximum, seconds of a buff, a level
        const char* buff = "";
        double quick_seconds = 0.0; // 0: not offered by the quick menu
        const char* quick_tint = "";
        double quick_amount = 0.0;  // the quick use's own amount where it differs
    };

    // The row of an item; an item without one (a material, a keepsake, a bad identifier) gets
    // the row that always refuses.
    static const Row& row(int64_t item);
    static bool is_quick(int64_t item) { return row(item).quick_seconds > 0.0; }

    // Why the inventory page would not use it now; false when it may.
    static bool refused(const Row& r, const GameInterface* ui);
    // The change to the record of a heal, a mana gain or a cure. `quick` takes the quick menu's
    // amount and starts no immunity. The sequences (teleport, candies, photograph) are not here.
    static void apply_vitals(const Row& r, GameInterface* ui, bool quick);

    // The inventory page's use: refusal, effect, sound, count, HUD. False when refused.
    static bool use_from_inventory(int64_t item, GameInterface* ui);

    // Counts of `player_inventory`, never below 0; 0 without an entry.
    static int64_t count_of(int64_t item);
    static void set_count(int64_t item, int64_t count);

private:
    static eng::Task _teleport(int64_t item, eng::ObjectID ui);
    static eng::Task _candy(int64_t item, int64_t level, eng::ObjectID ui);
    static void _finish_use(int64_t item, int64_t left, GameInterface* ui);
};

} // namespace qv
