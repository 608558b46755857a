/*
 * Builds a grid with one card per achievement, shows how many are unlocked and opens the reward
 * button when that count reaches the total. Cards report focus through their "focused" signal,
 * which fills the title and description labels. The return button and the "ui_cancel" action both
 * go through _leave, and _leaving keeps a scene change under way from being asked for twice.
 */
#include "src/screens/achievements.hpp"

#include "engine/core/callable.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/text/format_text.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/ui_elements/button_achievement_card.hpp"

namespace qv {

namespace {

constexpr const char* GRID = "ScrollList/GridList";
constexpr const char* COUNTER = "LblCounter";
constexpr const char* REWARD = "BtnReward";
constexpr const char* FOCUS_SOUND = "paper_get2";

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

} // namespace

void AchievementsScreen::bind_members(eng::ClassBinder<AchievementsScreen>& b) {
    b.method("_on_card_focused", &AchievementsScreen::_on_card_focused);
    b.method("_on_BtnReturn_pressed", &AchievementsScreen::_on_BtnReturn_pressed);
    b.method("_on_BtnReward_pressed", &AchievementsScreen::_on_BtnReward_pressed);
}

void AchievementsScreen::_ready() {
    Achievments* ach = Achievments::singleton();
    eng::Node* grid = get_node_or_null(GRID);
    eng::Ref<eng::PackedScene> card_scene = eng::ResourceLoader::load_scene(CARD);
    if (ach && grid && card_scene) {
        const eng::Array ids = ach->AchievsData.keys();
        for (const eng::Value& id : ids.raw()) {
            auto* card = dynamic_cast<ButtonAchievementCard*>(card_scene->instance());
            if (!card) break;
            // The id goes in before add_child, so the card already has it when it enters the tree.
            card->achievement = id.to_string();
            grid->add_child(card);
            card->connect("focused", eng::callable_mp(this, &AchievementsScreen::_on_card_focused));
            // Counted inside the card loop: without a grid or a card scene the count stays at 0.
            if (ach->is_ach_unlocked(card->achievement)) ++_unlocked;
        }
    }
    const int64_t total = ach ? ach->get_total_achievements() : 0;
    if (auto* counter = get_node_as<eng::Label>(COUNTER)) counter->set_text(eng::format_text("%d / %d", {_unlocked, total}));
    // With 3 of 40 unlocked the button is disabled; at 40 of 40 it is enabled. The total comes
    // from a separate call, so it must agree with the ids walked above.
    if (auto* reward = get_node_as<eng::Button>(REWARD)) reward->set_disabled(_unlocked != total);
    _focus_first();
}

eng::Task AchievementsScreen::_focus_first() {
    // Focus waits for the next frame, after _ready has finished. The grid is looked up after the
    // wait, so no pointer to it is held across the pause. An empty grid leaves the focus alone.
    co_await eng::next_frame();
    if (eng::Node* grid = get_node_or_null(GRID); grid && grid->get_child_count() > 0)
        if (auto* first = dynamic_cast<eng::Control*>(grid->get_child(0))) first->grab_focus();
}

void AchievementsScreen::_process(double) {
    // Polled each frame, so the flag is needed here: without it another press during the change
    // would call _leave again.
    if (!_leaving && eng::Input::get().is_action_just_pressed("ui_cancel")) _leave();
}

void AchievementsScreen::_on_card_focused(const std::string& title, const std::string& description) {
    play(FOCUS_SOUND);
    if (auto* label = get_node_as<eng::Label>("LblTitle")) label->set_text(title);
    if (auto* label = get_node_as<eng::Label>("LblDesc")) label->set_text(description);
}

void AchievementsScreen::_on_BtnReturn_pressed() {
    if (!_leaving) _leave();
}

void AchievementsScreen::_leave() {
    play("ui_cancel");
    SceneChanger* changer = SceneChanger::singleton();
    // The flag takes the result of the request. If there is no changer or it refuses, _leaving
    // stays false, the screen remains usable and the player can try again.
    _leaving = changer && changer->change_scene(MAIN_MENU);
}

ENG_REGISTER_SCRIPT(AchievementsScreen, "src/screens/achievements");

} // namespace qv
