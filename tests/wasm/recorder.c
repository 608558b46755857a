// A module for the host's tests: it records what the host calls it with and draws a pattern
// that moves with the frame count, so a test can tell which frame the display shows.
#include <stdint.h>

#define IMPORT(name) __attribute__((import_module("js"), import_name(#name)))
#define EXPORT(name) __attribute__((export_name(#name)))

IMPORT(js_console_log) void js_console_log(const char* text, uint32_t length);
IMPORT(js_stdout) void js_stdout(const char* text, uint32_t length);
IMPORT(js_stderr) void js_stderr(const char* text, uint32_t length);
IMPORT(js_draw_screen) void js_draw_screen(const uint8_t* pixels);
IMPORT(js_milliseconds_since_start) uint32_t js_milliseconds_since_start(void);

enum { WIDTH = 640, HEIGHT = 400, MAX_EVENTS = 256 };

static uint8_t screen[WIDTH * HEIGHT * 4];
static int32_t events[MAX_EVENTS];
static int32_t event_count;
static int32_t main_calls;
static int32_t steps;
static uint32_t start_time;
static uint32_t step_time;

// The pattern of frame `frame` at (x, y); the tests compute the same.
static void draw(int32_t frame) {
    uint8_t* p = screen;
    for (int32_t y = 0; y < HEIGHT; ++y) {
        for (int32_t x = 0; x < WIDTH; ++x) {
            p[0] = (uint8_t)(x + frame);
            p[1] = (uint8_t)(y * 3);
            p[2] = (uint8_t)(x ^ y);
            p[3] = 255;
            p += 4;
        }
    }
}

EXPORT(main) int32_t recorder_main(int32_t argc, int32_t argv) {
    ++main_calls;
    start_time = js_milliseconds_since_start();
    js_console_log("starting", 8);
    js_stdout("out", 3);
    js_stderr("err", 3);
    return argc + argv;
}

EXPORT(doom_loop_step) void recorder_step(void) {
    ++steps;
    step_time = js_milliseconds_since_start();
    draw(steps);
    js_draw_screen(screen);
}

// Each event is kept as kind * 1000 + code.
EXPORT(add_browser_event) void recorder_add_event(int32_t kind, int32_t code) {
    if (event_count < MAX_EVENTS) events[event_count] = kind * 1000 + code;
    ++event_count;
}

EXPORT(recorded_events) int32_t recorded_events(void) { return event_count; }
EXPORT(recorded_event) int32_t recorded_event(int32_t i) { return i >= 0 && i < event_count && i < MAX_EVENTS ? events[i] : -1; }
EXPORT(main_calls) int32_t get_main_calls(void) { return main_calls; }
EXPORT(steps) int32_t get_steps(void) { return steps; }
EXPORT(start_time) uint32_t get_start_time(void) { return start_time; }
EXPORT(step_time) uint32_t get_step_time(void) { return step_time; }
EXPORT(memory_pages) int32_t memory_pages(void) { return (int32_t)__builtin_wasm_memory_size(0); }
