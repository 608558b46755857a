#pragma once

#include "src/game_objects/drop_items/collectible_pickup.hpp"

namespace qv {

// A note, a letter or a book lying in the room; it joins the heroine's findings.
class PaperObject : public CollectiblePickup {
    ENG_CLASS(PaperObject, CollectiblePickup)
public:
    static constexpr const char* SCENE = "src/game_objects/paper_object";
    enum Look { PAPER = 0, PARCHMENT = 1, LETTER = 2, BOOK = 3 };

    int64_t text = int64_t(GVar::NOTES::ABOUT_NOTES);
    int64_t type = PAPER;

    static void bind_members(eng::ClassBinder<PaperObject>& b);
    int64_t get_value() const override { return text; }
    void set_value(int64_t v) override { text = v; }

protected:
    GVar::Enum _kind() const override { return GVar::Enum::NOTES; }
    const char* _flag_suffix() const override { return ""; }
    bool _owned() const override;
    int64_t _frame() const override { return type; }
    void _take() override;
};

} // namespace qv
