#pragma once

#include <string>
#include <vector>

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

class PrismPuzzleLine;

// The spectrum puzzle: one line per element to match against its true spectrum. The counts the
// player set are kept as saved flags, one per element ("<puzzleid><element>=RD:3,OR:2,..."), so
// an unfinished puzzle reopens as it was left; the solved puzzle is the saved flag `puzzleid`.
class PrismPuzzleScreen : public eng::CanvasLayer {
    ENG_CLASS(PrismPuzzleScreen, eng::CanvasLayer)
public:
    std::string hint;
    std::string puzzleid = "puzzlespectre";
    eng::Dictionary elements_to_show; // index -> "<element>;<label>"

    static void bind_members(eng::ClassBinder<PrismPuzzleScreen>& b);
    PrismPuzzleScreen();

    void _ready() override;
    void _process(double delta) override;

    void open();
    void close();
    void accept();
    bool is_active() const;
    bool is_resolved() const;
    std::vector<PrismPuzzleLine*> get_lines() const;

    // The counts of the last saved flag of `element`; a colour that does not parse counts 0.
    eng::Dictionary read_stored(const std::string& element) const;
    // The flag text of `element` with these counts.
    std::string flag_for(const std::string& element, const eng::Dictionary& counts) const;

    void _on_InteractEspectraMenuPuzzle_interact_requested();
    void _on_BtnPuzzleAccept_pressed();
    void _on_BtnExitPuzzle_pressed();
    void _on_prompt_visibility_changed();

private:
    eng::Task _open_after_lock();
    void _build_lines();
    void _store_lines();
    void _show_panel();
    std::string _stored_flag(const std::string& element) const;

    eng::Ref<eng::PackedScene> _line_scene;
};

} // namespace qv
