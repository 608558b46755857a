// The least a start can do: SDL's video up on the dummy driver, one hidden window of the game's
// size, and down again. start_bench measures the game's headless start against it.
#include <SDL.h>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 341, 192,
                                          SDL_WINDOW_HIDDEN);
    if (!window) return 1;
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
