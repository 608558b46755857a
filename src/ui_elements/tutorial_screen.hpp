#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/await.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// A lesson card shown page by page over the paused game, or the description of a circuit just
// obtained. It fades in, keeps its first page for a moment, pages with left and right, and on
// its last page closes, fades out, says `ended` and frees itself.
class TutorialScreen : public eng::Control {
    ENG_CLASS(TutorialScreen, eng::Control)
public:
    static constexpr int64_t CIRCUIT_LESSON = 12;
    static constexpr int64_t SETS_LESSON = 2;

    int64_t selected_content = 0;
    int64_t current_page = 0;
    int64_t max_page = 0;
    std::vector<eng::Node*> ContentNodes;

    static void bind_members(eng::ClassBinder<TutorialScreen>& b);
    void _ready() override;
    void _process(double delta) override;

    void start(int64_t content_idx = 0);
    void start_circuit_message(int64_t circuit, int64_t type);
    // "prev", "next" or "none".
    void page_step(const std::string& opt);
    void _on_ButtonPrev_pressed() { page_step("prev"); }
    void _on_ButtonNext_pressed() { page_step("next"); }
    void _on_Tween_tween_completed(eng::Object* object, const std::string& key);

private:
    eng::Task _unlock_next();
    void _fade(double to);
    void _pick_hints();

    bool _closing = false;
};

} // namespace qv
