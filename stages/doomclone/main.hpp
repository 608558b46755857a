#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/await.hpp"
#include "engine/scene3d/node3d.hpp"

namespace qv {

// The built-in shooter: a title page, a round of zombies rising at random in the arena until
// one reaches the player, and a game-over page; the high score lives as long as the scene.
class DoomcloneMain : public eng::Node3D {
    ENG_CLASS(DoomcloneMain, eng::Node3D)
public:
    static constexpr int64_t START_HIGHSCORE = 666;
    static constexpr const char* ZOMBIE_SCENE = "stages/doomclone/zombie";

    enum class Page { TITLE, PLAYING, GAME_OVER };

    bool is_gameover = false;
    int64_t highscore = START_HIGHSCORE;
    int64_t score = 0;

    static void bind_members(eng::ClassBinder<DoomcloneMain>& b);

    void _ready() override;
    void _process(double delta) override;

    Page get_page() const { return _page; }

    void _on_TimerSpawnEnemy_timeout();
    void _on_enemy_dead();
    void _on_Player_dead();
    void _on_music_finished(const std::string& path);

private:
    void _title();
    eng::Task _start_game();
    eng::Task _game_over();
    void _set_label(const char* path, const std::string& text);
    void _play_music(const char* path);

    Page _page = Page::TITLE;
    bool _polling = false;
    uint64_t _music_frame = 0; // when the last track started
};

} // namespace qv
