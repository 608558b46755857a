#!/usr/bin/env python3
"""Draws the placeholder prompt-icon sheet: 10 x 10 frames of 16 px, each showing its number.

    tools/placeholder_icon_sheet.py [assets/sprites/ui/helper_icons.png]

Until the prompts have their real pictures, each frame is a key cap coloured by what the
frame stands for, with its number written on it, so a wrong frame is plain to see:
  0-57   gamepad buttons of the icon schemes   (blue)
  59-70  on-screen gamepad buttons             (green)
  82-86  mouse buttons                         (orange)
  87-98  named keys                            (light grey)
  99     the blank key a prompt writes a key's name on: no number
  others unused                                (dark, dim number)
Only the standard library is needed; the output is the same on every run.
"""
import struct
import sys
import zlib

FRAME = 16
COLUMNS = ROWS = 10
BLANK_KEY = 99

# A 3 x 5 digit font, one string per row.
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}

# (cap, outline, number) per kind, RGBA.
GAMEPAD = ((0x2E, 0x44, 0x7A, 255), (0x14, 0x1C, 0x38, 255), (0xF2, 0xF2, 0xEA, 255))
TOUCH = ((0x2F, 0x7A, 0x4C, 255), (0x12, 0x33, 0x20, 255), (0xF2, 0xF2, 0xEA, 255))
MOUSE = ((0xC8, 0x74, 0x2C, 255), (0x5A, 0x2E, 0x0E, 255), (0xF2, 0xF2, 0xEA, 255))
KEY = ((0xD8, 0xD8, 0xCE, 255), (0x4A, 0x4A, 0x52, 255), (0x20, 0x24, 0x2C, 255))
UNUSED = ((0x30, 0x30, 0x36, 255), (0x18, 0x18, 0x1C, 255), (0x70, 0x70, 0x78, 255))


def kind(frame):
    if frame <= 57:
        return GAMEPAD
    if 59 <= frame <= 70:
        return TOUCH
    if 82 <= frame <= 86:
        return MOUSE
    if 87 <= frame <= BLANK_KEY:
        return KEY
    return UNUSED


def draw_frame(pixels, width, frame):
    cap, outline, ink = kind(frame)
    ox, oy = (frame % COLUMNS) * FRAME, (frame // COLUMNS) * FRAME

    def put(x, y, colour):
        pixels[(oy + y) * width + ox + x] = colour

    # A cap of 14 x 14 with cut corners, its outline one pixel wide.
    for y in range(1, FRAME - 1):
        for x in range(1, FRAME - 1):
            corner = (x in (1, FRAME - 2)) and (y in (1, FRAME - 2))
            if corner:
                continue
            edge = x in (1, FRAME - 2) or y in (1, FRAME - 2)
            put(x, y, outline if edge else cap)
    if frame == BLANK_KEY:
        return
    text = str(frame)
    text_width = len(text) * 4 - 1
    left, top = (FRAME - text_width) // 2, (FRAME - 5) // 2
    for i, digit in enumerate(text):
        for row, line in enumerate(DIGITS[digit]):
            for col, cell in enumerate(line):
                if cell == "#":
                    put(left + i * 4 + col, top + row, ink)


def png(width, height, pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in pixels[y * width:(y + 1) * width]) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/sprites/ui/helper_icons.png"
    width, height = FRAME * COLUMNS, FRAME * ROWS
    pixels = [(0, 0, 0, 0)] * (width * height)
    for frame in range(COLUMNS * ROWS):
        draw_frame(pixels, width, frame)
    with open(out, "wb") as f:
        f.write(png(width, height, pixels))


if __name__ == "__main__":
    main()
