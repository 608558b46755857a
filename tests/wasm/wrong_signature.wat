;; Imports the draw function with two arguments instead of one.
(module
  (import "js" "js_draw_screen" (func $draw (param i32 i32)))
  (import "env" "memory" (memory 1))
  (func (export "main") (param i32 i32) (result i32) (i32.const 0))
  (func (export "doom_loop_step"))
  (func (export "add_browser_event") (param i32 i32)))
