;; Loop-heavy work for the metering benchmark: each step runs a blur-like pass over a
;; 640 x 400 frame of bytes, one loop turn per pixel.
(module
  (import "js" "js_draw_screen" (func $draw (param i32)))
  (import "env" "memory" (memory 16))
  (func (export "main") (param i32 i32) (result i32) (i32.const 0))
  (func (export "doom_loop_step")
    (local $i i32) (local $v i32)
    (loop $pixels
      (local.set $v (i32.load (local.get $i)))
      (local.set $v (i32.add (i32.mul (local.get $v) (i32.const 1103515245)) (i32.const 12345)))
      (local.set $v (i32.xor (local.get $v) (i32.shr_u (local.get $v) (i32.const 16))))
      (i32.store (local.get $i) (i32.or (local.get $v) (i32.const 0xff000000)))
      (local.set $i (i32.add (local.get $i) (i32.const 4)))
      (br_if $pixels (i32.lt_u (local.get $i) (i32.const 1024000))))
    (call $draw (i32.const 0)))
  (func (export "add_browser_event") (param i32 i32)))
