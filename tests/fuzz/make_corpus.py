#!/usr/bin/env python3
"""Writes the small seed corpora under corpus/<target>/. Rerun after changing a seed here.

The binary seeds are encoded by this script's own writer, so the decoder is also checked
against a second, independent reading of the format.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Vec2(tuple):
    pass


class Rect(tuple):
    pass


class Col(tuple):
    pass


def payload(v):
    if v is None:
        return b"\x00"
    if v is False:
        return b"\x01"
    if v is True:
        return b"\x02"
    if isinstance(v, int):
        return b"\x03" + struct.pack("<q", v)
    if isinstance(v, float):
        return b"\x04" + struct.pack("<d", v)
    if isinstance(v, str):
        b = v.encode("utf-8")
        return b"\x05" + struct.pack("<I", len(b)) + b
    if isinstance(v, Vec2):
        return b"\x06" + struct.pack("<2d", *v)
    if isinstance(v, Rect):
        return b"\x07" + struct.pack("<4d", *v)
    if isinstance(v, Col):
        return b"\x08" + struct.pack("<4d", *v)
    if isinstance(v, list):
        return b"\x09" + struct.pack("<I", len(v)) + b"".join(payload(x) for x in v)
    if isinstance(v, dict):
        out = b"\x0A" + struct.pack("<I", len(v))
        for k, x in v.items():
            out += payload(k) + payload(x)
        return out
    raise TypeError(v)


def file_of(body, version=1, flags=0, magic=b"QVB1"):
    return magic + struct.pack("<HHQI", version, flags, len(body), zlib.crc32(body)) + body


SAVE = {
    "version": 3,
    "player": {"name": "Zoë", "hp": 7, "position": Vec2((132.5, -48.25)), "tint": Col((1.0, 0.5, 0.25, 1.0))},
    "flags": {"intro_seen": True, "boss_1": False, "door": None},
    "rooms": [{"id": 1, "bounds": Rect((0.0, 0.0, 341.0, 192.0)), "chests": [1, 2]}, {"id": 2, "chests": []}],
    12: "int key",
    "scalars": [-(2**63), 2**63 - 1, -0.0, float("inf"), 0.1, "", "勇者 🗡"],
    "empty": {},
}


def deep(n):
    v = []
    for _ in range(n - 1):
        v = [v]
    return v


def binary_seeds():
    save = payload(SAVE)
    return {
        "valid_save.qvb": file_of(save),
        "valid_nil.qvb": file_of(payload(None)),
        "valid_text.qvb": file_of(payload("héllo")),
        "valid_rect_color.qvb": file_of(payload([Rect((1.0, 2.0, 3.0, 4.0)), Col((0.0, 0.0, 0.0, 1.0)), Vec2((-1.0, 1.0))])),
        "valid_deep_128.qvb": file_of(payload(deep(128))),
        "deep_129.qvb": file_of(payload(deep(129))),
        "truncated.qvb": file_of(save)[:-7],
        "bad_checksum.qvb": file_of(save)[:16] + b"\0\0\0\0" + save,
        "wrong_magic.qvb": file_of(save, magic=b"QVB2"),
        "newer_version.qvb": file_of(save, version=2),
        "flags_set.qvb": file_of(save, flags=1),
        "length_too_large.qvb": file_of(save)[:8] + struct.pack("<Q", len(save) + 1) + file_of(save)[16:],
        "huge_array_count.qvb": file_of(b"\x09\xff\xff\xff\xff\x00"),
        "huge_dict_count.qvb": file_of(b"\x0A\xff\xff\xff\x7f\x05\x00\x00\x00\x00\x00"),
        "repeated_key.qvb": file_of(b"\x0A\x02\x00\x00\x00" + payload("k") + payload(1) + payload("k") + payload(2)),
        "bad_utf8.qvb": file_of(b"\x05\x02\x00\x00\x00\xc0\xaf"),
        "trailing.qvb": file_of(payload(None) + b"\x00"),
        # Bare payloads: the target also decodes its input as a payload behind a good header.
        "payload_save.bin": save,
        "payload_dict_int_keys.bin": payload({1: [True, None], -2: {"a": 0.5}}),
        "payload_bad_tag.bin": b"\x09\x02\x00\x00\x00\x00\x0B",
        "empty.bin": b"",
    }


JSON_SEEDS = {
    "object.json": '{"name": "Zoë", "hp": 7, "pos": {"x": 1.5, "y": -2}, "tags": ["a", "b"], "none": null}',
    "numbers.json": "[0, -0, 1e308, -1.5e-300, 9223372036854775807, 9223372036854775808, 123456789012345678901234]",
    "escapes.json": '["\\u00e9\\ud83d\\udde1", "tab\\tnl\\n", "quote\\"slash\\\\/"]',
    "repeated_key.json": '{"a": 1, "b": 2, "a": 3}',
    "bom.json": "\ufeff{\"k\": true}",
    "nested.json": "[" * 40 + "]" * 40,
    "unterminated.json": '{"a": [1, 2',
    "trailing.json": "{} x",
    "lone_surrogate.json": '"\\ud800"',
    "bad_number.json": "[01, 1., .5, +1]",
    "out_of_range.json": "1e999",
    "empty.json": "",
}

CSV_SEEDS = {
    "table.csv": "id,name,hp,speed\nbat,Bat,3,40.5\nboss,\"Big, bad\",120,-1e3\n",
    "quoted.csv": 'key,text\r\nline,"two\r\nlines"\r\nq,"say ""hi"""\r\n',
    "bom.csv": "\ufeffkey,en\nhello,Hello\n",
    "empty_lines.csv": "a\n\n\nb\n",
    "lone_cr.csv": "a,b\rc,d\r",
    "numbers.csv": "+1,-0,007,99999999999999999999,1.5,.5,1e3,nan,inf,0x10, 1 ,\n",
    "unterminated.csv": 'a,"never closed\n',
    "after_quote.csv": '"a"b,c\n',
    "quote_inside.csv": 'ab"c,d\n',
    "empty.csv": "",
}


# Timelines name the custom kinds dialogue_fuzz.cpp registers: go_on, hold, next_inside, replace.
DIALOGUE_SEEDS = {
    "full.json": """{"format": 1, "events": [
  {"type": "theme", "theme": "default"},
  {"type": "text", "character": "Margaret", "portrait": "smile", "text": "Hi, [color=yellow]you[/color]."},
  {"type": "custom", "kind": "go_on", "data": {"amount": 3}},
  {"type": "label", "name": "menu"},
  {"type": "question", "character": "Margaret", "text": "Want something?", "options": [
    {"text": "Buy", "condition": {"all": [{"variable": "money", "op": ">=", "value": 700},
                                         {"variable": "bought", "op": "==", "value": 0}]},
     "set": {"bought": 1},
     "events": [{"type": "signal", "name": "bought"}, {"type": "set", "variable": "money", "op": "-=", "value": 700}]},
    {"text": "Play", "set": {"choice": "playsong"}},
    {"text": "Again", "jump": "menu"}]},
  {"type": "condition", "if": {"any": [{"variable": "choice", "op": "==", "value": "playsong"},
                                       {"variable": "money", "op": "<", "value": 0}]},
   "then": [{"type": "text", "text": "Play, then.", "wait": 0.05}], "else": [{"type": "wait", "seconds": 0.05}]},
  {"type": "end"},
  {"type": "text", "text": "never shown"}
]}""",
    "customs.json": """{"format": 1, "events": [
  {"type": "custom", "kind": "next_inside"}, {"type": "custom", "kind": "next_inside"},
  {"type": "custom", "kind": "hold", "data": {"on": true, "seconds": 0.1}},
  {"type": "custom", "kind": "replace", "data": {"text": "swapped"}},
  {"type": "text", "text": "lost to the swap"}
]}""",
    "unknown_kind.json": '{"format": 1, "events": [{"type": "custom", "kind": "flash", "data": {"time_flash": 0.5}}, {"type": "text", "text": "x"}]}',
    "bad_data.json": '{"format": 1, "events": [{"type": "custom", "kind": "go_on", "data": {"amount": 11, "extra": 1}}, {"type": "custom", "kind": "hold"}]}',
    "silent_loop.json": '{"format": 1, "events": [{"type": "label", "name": "a"}, {"type": "set", "variable": "money", "op": "+=", "value": 1}, {"type": "jump", "label": "a"}]}',
    "overflow.json": '{"format": 1, "events": [{"type": "set", "variable": "money", "value": 9223372036854775807}, {"type": "set", "variable": "money", "op": "+=", "value": 1}, {"type": "set", "variable": "choice", "op": "+=", "value": 1}]}',
    "hidden_options.json": '{"format": 1, "events": [{"type": "question", "text": "?", "options": [{"text": "no", "condition": {"variable": "money", "op": ">", "value": 5}}]}, {"type": "text", "text": "skipped to"}]}',
    "wrong_kinds.json": '{"format": 1, "events": [{"type": "set", "variable": "money", "value": "lots"}, {"type": "condition", "if": {"variable": "choice", "op": "<", "value": 3}, "then": []}]}',
    "missing_label.json": '{"format": 1, "events": [{"type": "jump", "label": "shop"}, {"type": "label", "name": "x"}, {"type": "label", "name": "x"}]}',
    "bad_fields.json": '{"format": 1, "events": [{"type": "text"}, {"type": "wait", "seconds": -1}, {"type": "question", "options": []}, {"type": "nope"}, 3, {"type": "text", "text": "a", "colour": 1}]}',
    "wrong_format.json": '{"format": 2, "events": [], "extra": true}',
    "deep.json": '{"format": 1, "events": [' + '{"type":"condition","then":[' * 66 + ']}' * 66 + ']}',
    "not_json.json": '{"format": 1, "events": [',
    "empty.json": "",
}

RECORDING_HEAD = '{"format": "qv-input-recording", "version": 1, '

RECORDING_SEEDS = {
    "session.json": RECORDING_HEAD + """"frames": 80, "entries": [
  {"frame": 0, "event": {"type": "key", "scancode": 16777233, "pressed": true}},
  {"frame": 10, "event": {"type": "key", "scancode": 88, "pressed": true}},
  {"frame": 12, "event": {"type": "key", "scancode": 88, "pressed": false}},
  {"frame": 20, "joy_connected": {"device": 0, "name": "Fake Pad", "guid": "03000000fade0000c0de000001010000"}},
  {"frame": 25, "event": {"type": "joy_button", "button": 0, "pressed": true}},
  {"frame": 26, "event": {"type": "joy_button", "button": 0, "pressed": false}},
  {"frame": 30, "event": {"type": "joy_motion", "axis": 7, "value": 1}},
  {"frame": 46, "event": {"type": "joy_motion", "axis": 0, "value": -0.8}},
  {"frame": 62, "event": {"type": "key", "scancode": 16777221, "pressed": true}},
  {"frame": 62, "event": {"type": "key", "scancode": 16777221, "pressed": false}},
  {"frame": 70, "joy_disconnected": 0}
]}""",
    "two_pads.json": RECORDING_HEAD + """"frames": 12, "entries": [
  {"frame": 0, "joy_connected": {"device": 5, "name": "A", "guid": "03000000fade0000c0de000001010000"}},
  {"frame": 1, "joy_connected": {"device": 2, "name": "B", "guid": "not a guid"}},
  {"frame": 2, "event": {"type": "joy_button", "button": 3, "pressed": true, "device": 5}},
  {"frame": 3, "joy_disconnected": 5},
  {"frame": 4, "event": {"type": "joy_button", "button": 3, "pressed": false, "device": 5}},
  {"frame": 5, "joy_disconnected": 9},
  {"frame": 6, "joy_connected": {"device": 5, "name": "A again", "guid": ""}},
  {"frame": 11, "event": {"type": "joy_motion", "axis": 1, "value": 0.1, "device": 2}}
]}""",
    "empty.json": RECORDING_HEAD + '"frames": 0, "entries": []}',
    "long.json": RECORDING_HEAD + '"frames": 1099511627776, "entries": [{"frame": 1099511627775, "event": {"type": "key", "scancode": 88, "pressed": true}}]}',
    "too_long.json": RECORDING_HEAD + '"frames": 1099511627777, "entries": []}',
    "backwards.json": RECORDING_HEAD + '"frames": 9, "entries": [{"frame": 5, "joy_disconnected": 0}, {"frame": 4, "joy_disconnected": 0}]}',
    "past_end.json": RECORDING_HEAD + '"frames": 3, "entries": [{"frame": 3, "joy_disconnected": 0}]}',
    "bad_numbers.json": RECORDING_HEAD + '"frames": 2.5, "entries": [{"frame": -1, "joy_disconnected": 1e300}]}',
    "two_kinds.json": RECORDING_HEAD + '"frames": 3, "entries": [{"frame": 0, "joy_disconnected": 0, "event": {"type": "key", "scancode": 1, "pressed": true}}]}',
    "bad_event.json": RECORDING_HEAD + '"frames": 3, "entries": [{"frame": 0, "event": {"type": "laser", "pressed": true}}, {"frame": 1, "joy_connected": {"device": 0}}]}',
    "unknown_field.json": RECORDING_HEAD + '"frames": 1, "entries": [], "speed": 2}',
    "newer.json": '{"format": "qv-input-recording", "version": 2, "frames": 1, "entries": []}',
    "other_file.json": '{"format": "qv-settings", "version": 1}',
    "not_json.json": RECORDING_HEAD + '"frames": ',
}

# Sheets drawn as text: good ones, and one of each kind of fault the reader names.
PIXEL_SHEET_SEEDS = {
    "two_frames.pxt": "size 3 2\ngrid 2 2\norigin 1 2\nframe 0 stand\nkr.\n.rw\nframe 3\nrrr\nk..\n",
    "local_colour.pxt": "size 2 1\r\ncolour z #00ffff 20%\r\nframe\r\nrz\r\nframe\r\nkk",
    "unknown_colour.pxt": "size 2 1\nframe\nkq\n",
    "ragged.pxt": "size 3 2\nframe 0\nkkk\nkk\n",
    "no_frames.pxt": "# nothing\nsize 4 4\n",
    "short.pxt": "size 2 3\nframe\nkk\n",
    "beyond_grid.pxt": "size 1 1\ngrid 2 1\nframe 2\nk\n",
    "other_palette.pxt": "palette assets/none.txt\nsize 1 1\nframe\nk\n",
}


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        if isinstance(data, str):
            data = data.encode("utf-8")
        assert len(data) < 4096, name
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("binary_value", binary_seeds())
    write("json", JSON_SEEDS)
    write("csv", CSV_SEEDS)
    write("dialogue", DIALOGUE_SEEDS)
    write("input_recording", RECORDING_SEEDS)
    write("pixel_sheet", PIXEL_SHEET_SEEDS)
