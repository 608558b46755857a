;; Its step never returns. The memory comes under names of its own.
(module
  (import "js" "js_draw_screen" (func $draw (param i32)))
  (import "game" "ram" (memory 1))
  (func (export "main") (param i32 i32) (result i32) (i32.const 0))
  (func (export "doom_loop_step") (loop $forever (br $forever)))
  (func (export "add_browser_event") (param i32 i32)))
