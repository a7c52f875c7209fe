#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target: OUT/<target>/<name>, one small valid (or nearly valid)
input per form the reader takes, built here from the formats themselves so that no binary fixture is
kept. Media files are made with the ffmpeg command when it is there (the test setup installs it); the
plain ones (WAV, images, texts) are written by this script alone.

    make_seeds.py OUT
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


# ---- stored records -------------------------------------------------------------------------------

TRACK = {
    "id": "local:1f2e3d4c5b6a79880011",
    "source": "local",
    "title": "Ünïcode — title",
    "artist": "Artist",
    "album": "Album",
    "duration_ms": 215000,
    "artwork": None,
    "locator": "/music/a.flac",
    "added_ms": 1700000000000,
}
RADIO = dict(TRACK, id="radio:1", source="radio", duration_ms=None, locator="https://radio.example/stream",
             entry="station-1")
PALETTE = {
    "accent": "#7c3aed",
    "gradient": ["#7c3aed", "#c026d3", "#f43f5e"],
    "surface": "#0EA5E9",
    "tint": 0.3,
    "corners": "soft",
    "glow": True,
    "backdrop": {"image": "beach.jpg", "opacity": 0.35},
}
SETTINGS = {
    "theme": "dark",
    "language": "de-AT",
    "player_mode": "winamp",
    "active_skin": "base-2.91.wsz",
    "winamp_scale": 2.0,
    "volume": 0.8,
    "shuffle": True,
    "repeat": "all",
    "balance": -0.25,
    "eq": {"enabled": True, "auto": False, "preamp": 1.5, "bands": [0, 1, 2, 3, 4, -4, -3, -2, -1, 0.5]},
    "winamp": {"show_eq": True, "show_playlist": False, "main_shaded": True, "eq_shaded": False,
               "playlist_shaded": False, "playlist_rows": 7, "time_remaining": True, "always_on_top": True,
               "vis": "oscilloscope"},
    "video_effect": "orb",
    "sidebar_collapsed": False,
    "color_theme": "saved-1",
    "custom_theme": PALETTE,
    "custom_origin": "ocean",
    "saved_themes": [{"id": "saved-1", "name": "Mine", "palette": dict(PALETTE, tint="rich", corners="round")}],
}
PLAYLIST = {
    "id": "p1",
    "name": "Road",
    "track_ids": [TRACK["id"], "gone"],
    "created_ms": 1700000000001,
    "tracks": [dict(TRACK, id="gone")],
    "origin": {"source": "spotify", "id": "37i9dQZF1DX"},
}
PLAY = {
    "key": "k1",
    "track": TRACK,
    "at_ms": 1700000000002,
    "day_only": False,
    "in_app": True,
    "source_ms": 12,
    "hidden": True,
    "origin": {"kind": "remote", "source": "youtube", "id": "PL1", "name": "Mix"},
}
QUEUE = {"tracks": [TRACK, RADIO], "index": 0, "origin": {"kind": "playlist", "id": "p1", "name": "Road"}}
EQS = {TRACK["id"]: [1.5, [0, 1, 2, 3, 4, -4, -3, -2, -1, 0.5]]}
PLACEMENT = {"x": 10, "y": -20, "width": 1200, "height": 800, "maximized": False}

RECORDS = {
    "tolvex.settings": SETTINGS,
    "tolvex.library": [TRACK, RADIO],
    "tolvex.playlists": [PLAYLIST],
    "tolvex.history": [PLAY],
    "tolvex.player.queue": QUEUE,
    "tolvex.player.position": {"index": 0, "ms": 90000},
    "tolvex.eq.tracks": EQS,
    "tolvex.local.found": [TRACK],
    "kyv.window:main": PLACEMENT,
}


def store_image(records):
    return compact({key: compact(value) for key, value in sorted(records.items())})


def stored_records():
    seeds = {"whole.json": store_image(RECORDS), "empty.json": "{}"}
    for key, value in RECORDS.items():
        seeds[key.replace(":", "_") + ".json"] = store_image({key: value})
    # The array forms of the records, and one damaged record beside good ones.
    seeds["array_forms.json"] = store_image({
        "tolvex.player.queue": [[TRACK], 0],
        "tolvex.player.position": [0, 5],
        "tolvex.library": [list(TRACK.values())],
    })
    damaged = {key: compact(value) for key, value in RECORDS.items()}
    damaged["tolvex.library"] = damaged["tolvex.library"][:-7]
    seeds["one_damaged.json"] = compact(damaged)
    # A large value in a file of its own: the small file names it.
    referenced = {key: compact(value) for key, value in RECORDS.items()}
    referenced["tolvex.library"] = {"file": "tolvex.library.3", "bytes": 81234}
    seeds["a_file_of_its_own.json"] = compact(dict(sorted(referenced.items())))
    return seeds


def stored_direct_readers():
    spaced = json.dumps([TRACK, RADIO], ensure_ascii=True, indent=1)
    return {
        "library.json": compact([TRACK, RADIO]),
        "library_spaced.json": spaced,
        "library_array_form.json": compact([list(TRACK.values())]),
        "eqs.json": compact(EQS),
        "eqs_numbers.json": '{"a":[-0,[0,-0.0,1e-45,3.4028235e38,1E+2,18446744073709551616,0.1,-7,2.5e-3,1]],'
                            '"\\u00e9":[0,[0,0,0,0,0,0,0,0,0,0]],"a":[1,[1,1,1,1,1,1,1,1,1,1]]}',
        "empty_list.json": "[]",
        "empty_map.json": "{}",
    }


def stored_long_texts():
    # Units the target repeats into megabytes: a track, and a string's body with escapes.
    return {
        "track.json": compact(TRACK),
        "track_join_in_title.json": compact(dict(TRACK, title="a},{")),
        "text.txt": 'caf\\u00e9 \\"q\\" \\ud83c\\udfb5 \\n \u00e9 plain',
    }


def settings_reader():
    return {
        "full.json": compact(SETTINGS),
        "empty.json": "{}",
        "array_eq.json": compact({"eq": [True, False, 0.0, [0] * 10], "video_effect": "prism", "repeat": "one"}),
        "custom.json": compact({"color_theme": "custom", "custom_theme": [
            "#fff", ["#000", "#111", "#222"], "#333", 2.5, "sharp", False]}),
    }


def json_reader():
    return {
        "record.json": compact(TRACK),
        "numbers.json": "[0,-0,1.5,-2.5e-3,1E+2,18446744073709551615,-9223372036854775808,1e308]",
        "strings.json": r'["a\"b\\c\/d\b\f\n\r\t","\u00e9\ud83c\udfb5","ü"]',
        "nested.json": "[" * 20 + "{}" + "]" * 20,
        "literals.json": ' {"t":true,"f":false,"n":null} ',
        "bom.json": "\ufeff{\"a\":1}",
        "duplicate.json": '{"a":1,"a":2}',
    }


def lyrics_reply():
    return {
        "synced.json": json.dumps({"syncedLyrics": "[ar:Band]\n[00:01.00][00:30.50] Chorus\r\n[01:02.5]x\n",
                                   "plainLyrics": "Chorus\n\nx\n", "instrumental": False}),
        "plain.json": json.dumps({"syncedLyrics": None, "plainLyrics": "\n\nLa la\n"}),
        "instrumental.json": json.dumps({"instrumental": True}),
        "odd_tags.lrc": "[xx][+1:-5][1:1e400]Hi\n[00:01.00] [Chorus\n[-1:00]x\n",
        "search.json": json.dumps([{"duration": 190.5, "syncedLyrics": "[00:01.00]a"}]),
    }


def oauth_answers():
    requests = {
        "callback.txt": "GET /callback?code=c%2F1&state=abc+d HTTP/1.1\r\nHost: 127.0.0.1:43821\r\n\r\n",
        "error.txt": "GET /callback?error=access_denied&state=s HTTP/1.1\r\n\r\n",
        "other.txt": "GET /favicon.ico HTTP/1.1\r\n\r\n",
    }
    replies = {
        "tokens.json": compact({"access_token": "a", "refresh_token": "r", "expires_in": 3600,
                                "token_type": "Bearer"}),
        "stored.json": compact({"access_token": "a", "refresh_token": None, "expires_at_ms": 1700000000000}),
        "error.json": compact({"error": "invalid_grant"}),
    }
    seeds = {name: "\x00" + text for name, text in requests.items()}
    seeds.update({name: "\x01" + text for name, text in replies.items()})
    return seeds


def web_page_answers():
    track = {"id": "dQw4w9WgXcQ", "title": "Song", "artist": "Band", "album": "", "duration_ms": 215000,
             "artwork": "https://i.ytimg.com/vi/x/hq.jpg", "entry": "e1"}
    playlist = {"id": "PL1", "name": "Mix", "description": "", "owner": "Ann", "cover": None, "count": 3,
                "editable": True, "owned": True, "saved": False, "fixed": False}
    return {
        "tracks.json": compact([track, dict(track, id="123", kind="episode"), None]),
        "playlists.json": compact([playlist, {"id": ""}]),
        "shelves.json": compact([{"title": "For you", "playlists": [playlist]}]),
        "history.json": compact([{"track": track, "played_ms": 1700000000000, "day_only": True}]),
        "opened.json": compact({"meta": playlist, "tracks": [track]}),
        "state.json": compact({"duration_ms": 1000, "position_ms": 5, "playing": True, "ended": False}),
    }


def wal_script_store():
    return {
        "plain.json": json.dumps({"time_remaining": "1", "volume": "128"}, separators=(",", ":")),
        "spaced.json": '{ "a" :\n "1" , "a":"2", "\\u00e9\\ud83d\\ude00": "\\"\\\\\\n" }\n',
        "empty.json": "{}",
        "number.json": '{"a":1}',
        "array.json": "[]",
    }


def theme_colours():
    css_vars = {"cssVars": {"theme": {"radius": "12px", "glow": 1},
                            "light": {"card": "#ffffff", "ring": "#7c3aed80"}, "dark": {"card": "#15131d"}}}
    return {
        "six.txt": "#7c3aed",
        "eight.txt": "#12345678",
        "three.txt": "#ABC",
        "four.txt": "#abcd",
        "spaces.txt": "\u00a0 ##fff\u3000",
        "css_vars.json": compact(css_vars),
        "palette.json": compact(PALETTE),
        "palette_array.json": compact(["#fff", ["#000", "#111", "#222"], "#333", "subtle", "round", True,
                                       {"image": "x.png", "opacity": 1}]),
    }


# ---- the layout tool, the canvas, the web bridge, ICY -------------------------------------------------

def layout_document():
    row = {"style": {"flex-direction": "row", "gap": "8px", "padding": "4px 8px", "align-items": "center"},
           "children": [{"style": {"width": "40px", "height": "40px", "flex-shrink": "0"}},
                        {"style": {"flex": "1 1 0%", "min-width": "0"}, "text": "A title that wraps  here"},
                        {"style": {"position": "absolute", "right": "0", "top": "10%"}, "text": "3:45"}]}
    return {
        "rows.json": compact({"style": {"flex-direction": "column", "width": "100%"}, "children": [row, row]}),
        "grid.json": compact({"style": {"flex-wrap": "wrap", "justify-content": "space-between",
                                        "align-content": "stretch", "height": "50vh"},
                              "children": [{"style": {"flex-basis": "30%", "margin": "auto",
                                                      "aspect-ratio": "16 / 9", "max-height": "calc(100% - 10px)",
                                                      "font-size": "2em", "display": "none"}}] * 3}),
        "text.json": compact({"text": "plain text", "style": {"font-size": "20px", "box-sizing": "content-box",
                                                              "border": "2px solid", "overflow": "hidden"}}),
    }


def canvas_font():
    return {
        "simple.txt": "600 12px system-ui",
        "full.txt": "italic small-caps bold condensed 13px/1.2 'Noto Sans', \"DejaVu Sans\", sans-serif",
        "keyword.txt": "x-large serif",
        "units.txt": "oblique 300 1.5em monospace",
        "percent.txt": "150% cursive",
    }


def host_channel():
    def frame(value):
        body = compact(value).encode("utf-8")
        return len(body).to_bytes(4, "big") + body

    return {
        "reply.bin": frame({"ev": "reply", "call": 1, "ok": {"tracks": []}}),
        "two.bin": frame({"ev": "state", "view": "youtube", "state": "ready"}) + frame({"rpc": 3, "err": "x"}),
        "huge_length.bin": b"\xff\xff\xff\xff{}",
    }


def web_message():
    return {
        "message.json": compact({"type": "results", "page": 1, "items": [{"id": "a", "title": "T", "n": 1.5}]}),
        "ok.json": compact({"ok": {"value": [1, 2, 3]}}),
        "err.json": compact({"err": "TypeError: x is undefined"}),
        "deep.json": "[" * 60 + "]" * 60,
        "escaped.json": r'{"a":"\"[[[{{{","b":[]}',
    }


def redirect_location():
    return {
        "plain.txt": b"http://radio.example/live",
        "secure.txt": b"https://radio.example/live",
        "blanks.txt": b" \t HTTP://radio.example/",
        "relative.txt": b"/elsewhere?x=1",
        "no_slashes.txt": b"//other.example/a:b",
        "other_scheme.txt": b"ftp+x.y-z:rest",
    }


def icy_title():
    def block(text):
        data = text.encode("utf-8") if isinstance(text, str) else text
        return data + b"\0" * (-len(data) % 16)
    return {
        "title.bin": block("StreamTitle='Artist - Title';StreamUrl='https://radio.example/';"),
        "apostrophe.bin": block("StreamTitle='Don't Stop';"),
        "last_field.bin": block("StreamUrl='';StreamTitle='It's the end'"),
        "latin1.bin": block(b"StreamTitle='Caf\xe9 del Mar';"),
        "controls.bin": block("StreamTitle='\tline\nbreak\x7f \u0085end ';"),
    }


def radio_replies():
    station = {"stationuuid": "u1", "name": " Jazz FM ", "url": "http://s/1", "url_resolved": "http://r/1",
               "tags": "jazz, ,blues", "country": "The Bahamas", "countrycode": "bs", "bitrate": 128,
               "votes": 3, "clickcount": 9, "geo_lat": 25.06, "geo_long": -77.34}
    saved = {"uuid": "u1", "name": "Caf\u00e9", "url": "http://s/1", "homepage": "", "favicon": "",
             "tags": ["jazz"], "country": "", "country_code": "", "state": "", "language": "", "codec": "",
             "bitrate": 0, "votes": 0, "clicks": 0, "geo": [10.0, -23.5]}
    return {
        "stations.bin": b"\x00" + compact([station, {"stationuuid": "u2", "url": "http://s/2"}, 5]).encode(),
        "countries.bin": b"\x01" + compact([{"iso_3166_1": "de", "stationcount": 3}, {"iso_3166_1": "DEU"}]).encode(),
        "mirrors.bin": b"\x02" + compact([{"name": "de1.api.radio-browser.info"}, {"name": "a/b"}]).encode(),
        "saved.bin": b"\xc0" + compact([saved]).encode(),
    }


def world_map_data():
    import struct
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "assets", "world_map.bin"), "rb") as shipped:
        block_bytes = shipped.read()
    # 177 small records: no outline, a malformed name, a triangle with its closing point.
    small = b""
    for i in range(177):
        outline = struct.pack("<H", 4) + struct.pack("<8h", 0, 0, 100, 0, 0, 100, 0, 0) if i % 2 else b""
        small += b"AB" + b"\x02\xc3(" + b"\x00" + struct.pack("<hh", 1000, -2000)
        small += struct.pack("<H", 1 if i % 2 else 0) + outline
    return {"shipped.bin": block_bytes, "small.bin": small, "short.bin": small[:-1]}


# ---- images -------------------------------------------------------------------------------------------

def png(width, height, colour_type, depth, rows, palette=None, interlace=0):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    if palette:
        out += chunk(b"PLTE", palette)
        out += chunk(b"tRNS", bytes([0, 128]))
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows)))
    return out + chunk(b"IEND", b"")


def bmp(bits, width=4, height=3):
    palette_size = 1 << bits if bits <= 8 else 0
    stride = ((width * bits + 31) // 32) * 4
    pixels = bytes((x * 37 + y * 11) & 0xFF for y in range(height) for x in range(stride))
    palette = b"".join(bytes([i * 7 & 0xFF, i * 13 & 0xFF, i * 29 & 0xFF, 0]) for i in range(palette_size))
    compression, masks = 0, b""
    if bits in (16, 32):
        compression = 3  # bit fields
        masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F) if bits == 16 else \
            struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       palette_size, 0)
    offset = 14 + len(info) + len(masks) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + masks + palette + pixels


def gif():
    # 2 x 2, four colours, one image with a graphic control extension; LZW data for codes 0,1,2,3.
    return (b"GIF89a" + struct.pack("<HHBBB", 2, 2, 0xF1, 0, 0) + bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
            + b"\x21\xf9\x04\x01\x0a\x00\x00\x00" + b"\x2c" + struct.pack("<HHHHB", 0, 0, 2, 2, 0)
            + b"\x02\x03\x84\x1d\x05\x00\x3b")


def ico(image):
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 2, 2, 0, 0, 1, 32, len(image), 22) + image


def image_decode():
    gradient = [bytes(range(y, y + 4)) for y in range(4)]
    seeds = {
        "gray8.png": png(4, 4, 0, 8, gradient),
        "gray1.png": png(8, 2, 0, 1, [b"\xa5", b"\x5a"]),
        "gray16.png": png(2, 2, 0, 16, [b"\x00\x01\xff\xfe", b"\x80\x00\x7f\xff"]),
        "rgb8.png": png(2, 2, 2, 8, [b"\xff\x00\x00\x00\xff\x00", b"\x00\x00\xff\xff\xff\xff"]),
        "rgba8.png": png(2, 1, 6, 8, [b"\xff\x00\x00\x80\x00\xff\x00\x00"]),
        "palette4.png": png(4, 2, 3, 4, [b"\x01\x10", b"\x00\x11"], palette=b"\x00\x00\x00\xff\xff\xff"),
        "interlaced.png": png(4, 4, 0, 8, gradient, interlace=1),
        "gif.gif": gif(),
        "icon.ico": ico(bmp(32, 2, 4)),
        "pbm.pbm": b"P1\n4 2\n1 0 1 0\n0 1 0 1\n",
        "pgm.pgm": b"P5\n2 2\n255\n\x00\x40\x80\xff",
        "ppm.ppm": b"P3\n1 1\n255\n255 0 0\n",
        "xbm.xbm": b"#define i_width 8\n#define i_height 1\nstatic char i_bits[] = {0x55};\n",
        "xpm.xpm": b'/* XPM */\nstatic char *i[] = {"2 1 2 1", "a c #ff0000", "b c None", "ab"};\n',
        "svg.svg": b'<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="4" height="4" '
                   b'fill="#7c3aed"/></svg>',
    }
    for bits in (1, 4, 8, 16, 24, 32):
        seeds[f"bmp{bits}.bmp"] = bmp(bits)
    return seeds


# ---- media files --------------------------------------------------------------------------------------

def wav_bytes():
    path = tempfile.mktemp(suffix=".wav")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(8000)
        out.writeframes(b"".join(struct.pack("<h", (i * 997) % 4000 - 2000) for i in range(200)))
    with open(path, "rb") as f:
        data = f.read()
    os.unlink(path)
    return data


def ffmpeg_files(specs):
    """Each spec: (name, further inputs, output arguments). Made from 50 ms of a tone and the further
    inputs ("COVER" is a 2 x 2 picture). Specs the installed ffmpeg cannot make are left out."""
    if not shutil.which("ffmpeg"):
        print("make_seeds: no ffmpeg, media seeds other than WAV are left out", file=sys.stderr)
        return {}
    out = {}
    with tempfile.TemporaryDirectory() as folder:
        cover = os.path.join(folder, "cover.png")
        with open(cover, "wb") as f:
            f.write(png(2, 2, 2, 8, [b"\xff\x00\x00\x00\xff\x00", b"\x00\x00\xff\xff\xff\xff"]))
        for name, inputs, arguments in specs:
            path = os.path.join(folder, name)
            command = ["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                       "sine=frequency=440:sample_rate=8000:duration=0.05"]
            command += [cover if item == "COVER" else item for item in inputs]
            command += ["-metadata", "title=Tïtle", "-metadata", "artist=Artist", "-metadata", "album=Album"]
            made = subprocess.run(command + arguments + [path], capture_output=True)
            if made.returncode == 0 and os.path.exists(path):
                with open(path, "rb") as f:
                    out[name] = f.read()
            else:
                print(f"make_seeds: ffmpeg could not make {name}", file=sys.stderr)
    return out


AUDIO_SPECS = [
    ("a.mp3", [], ["-c:a", "libmp3lame", "-b:a", "8k"]),
    ("a.flac", [], ["-c:a", "flac"]),
    ("a.ogg", [], ["-c:a", "libvorbis"]),
    ("a.opus", [], ["-c:a", "libopus", "-b:a", "6k"]),
    ("a.m4a", [], ["-c:a", "aac", "-b:a", "8k"]),
    ("a.aiff", [], ["-c:a", "pcm_s16be"]),
    ("a.wv", [], ["-c:a", "wavpack"]),
    ("a.tta", [], ["-c:a", "tta"]),
    ("a.spx", [], ["-c:a", "libspeex", "-ar", "8000"]),
    ("a.caf", [], ["-c:a", "pcm_s16le"]),
    ("a.mka", [], ["-c:a", "flac"]),
    ("a.wma", [], ["-c:a", "wmav2", "-ar", "22050", "-b:a", "32k"]),
    ("a.au", [], ["-c:a", "pcm_mulaw"]),
    ("a.ac3", [], ["-c:a", "ac3", "-b:a", "32k"]),
    ("a.aac", [], ["-c:a", "aac", "-b:a", "8k", "-f", "adts"]),
]
COVER_SPECS = [
    ("cover.mp3", ["-i", "COVER"], ["-map", "0", "-map", "1", "-c:a", "libmp3lame", "-b:a", "8k", "-c:v", "png",
                   "-id3v2_version", "3", "-disposition:v", "attached_pic"]),
    ("cover.flac", ["-i", "COVER"], ["-map", "0", "-map", "1", "-c:a", "flac", "-c:v", "png", "-disposition:v",
                    "attached_pic"]),
    ("cover.m4a", ["-i", "COVER"], ["-map", "0", "-map", "1", "-c:a", "aac", "-b:a", "8k", "-c:v", "png",
                   "-disposition:v", "attached_pic"]),
    ("tags.wav", [], ["-c:a", "pcm_s16le", "-write_id3v2", "1"]),
    ("tags.aiff", [], ["-c:a", "pcm_s16be", "-write_id3v2", "1"]),
]
VIDEO_SPECS = [
    ("v.mp4", ["-f", "lavfi", "-i", "color=c=red:s=16x16:d=0.04"], ["-c:v", "mpeg4", "-c:a", "aac", "-shortest"]),
    ("v.webm", ["-f", "lavfi", "-i", "color=c=blue:s=16x16:d=0.04"], ["-c:v", "libvpx", "-c:a", "libopus",
                "-shortest"]),
    ("v.mkv", ["-f", "lavfi", "-i", "color=c=green:s=16x16:d=0.04"], ["-c:v", "mpeg4", "-c:a", "flac",
               "-shortest"]),
]

# media_container_fuzz.cpp names the file by the input's last byte; these are its extensions in order.
MEDIA_EXTENSIONS = ["", "mp3", "flac", "wav", "ogg", "opus", "m4a", "aac", "aiff", "wv", "ape", "mpc",
                    "tta", "caf", "mka", "webm", "wma", "au", "ac3", "dts", "amr", "dsf", "mp4", "mov"]


def with_extension_byte(name, data):
    """The file with one byte appended that makes the target name it with its own extension."""
    extension = name.rsplit(".", 1)[1]
    extension = {"spx": "ogg", "mkv": "mka"}.get(extension, extension)
    index = MEDIA_EXTENSIONS.index(extension) if extension in MEDIA_EXTENSIONS else 0
    return data + bytes([index])


def media_files():
    files = {"a.wav": wav_bytes()}
    files.update(ffmpeg_files(AUDIO_SPECS + COVER_SPECS))
    return files


def media_container(files, videos):
    seeds = {name: with_extension_byte(name, data) for name, data in files.items()}
    seeds.update({name: with_extension_byte(name, data) for name, data in videos.items()})
    return seeds


def matroska_shift(videos):
    """Each WebM and Matroska video behind a byte that asks for a point a little way in."""
    return {name: bytes([1]) + data for name, data in videos.items() if name.endswith((".webm", ".mkv"))}


def ogg_links(files):
    """A plain Ogg file of each codec, and chains of them: two links, and three with the middle one cut."""
    links = [data for name, data in files.items() if name.endswith((".ogg", ".opus", ".spx"))]
    seeds = {name: data for name, data in files.items() if name.endswith((".ogg", ".opus", ".spx"))}
    if len(links) >= 2:
        seeds["chain.ogg"] = links[0] + links[1]
        seeds["cut_chain.ogg"] = links[0] + links[1][: len(links[1]) // 2] + links[0]
    return seeds


def tag_import(files):
    return {name: data for name, data in files.items() if not name.endswith((".ac3", ".au", ".wma", ".caf", ".mka",
                                                                             ".tta"))}


# ---- writing ------------------------------------------------------------------------------------------

# Compiled skin scripts: "FG", a version, the class table (16-byte GUIDs, versions 22 and 23), methods,
# variables (type, value, flags), strings, events (variable, method, code offset) and the code. Jumps are
# relative to the end of their operand; a call's method word may be followed by a count word.
MAKI_SYSTEM_GUID = "D6F50F64-93FA-49B7-93F1-BA66EFAE3E98"
MAKI_PUSH, MAKI_POP, MAKI_LT, MAKI_JNZ, MAKI_CALL, MAKI_RET = 0x01, 0x02, 0x0C, 0x11, 0x18, 0x20
MAKI_PREINC, MAKI_ADD, MAKI_MUL = 0x3A, 0x40, 0x42


def maki_guid(text):
    raw = bytes.fromhex(text.replace("-", ""))
    return raw[3::-1] + raw[5:3:-1] + raw[7:5:-1] + raw[8:]


def maki_text(value):
    data = value.encode("utf-8")
    return struct.pack("<H", len(data)) + data


def maki_script(version, methods, variables, events, code):
    """variables: (type, value, listen, create, text or None); methods: (class reference, name)."""
    out = b"FG" + struct.pack("<HI", 0, version)
    if version != 21:
        out += struct.pack("<I", 1) + maki_guid(MAKI_SYSTEM_GUID)
    out += struct.pack("<I", len(methods)) + b"".join(struct.pack("<I", c) + maki_text(n) for c, n in methods)
    out += struct.pack("<I", len(variables))
    for kind, value, listen, create, _ in variables:
        out += struct.pack("<IIIB", kind, value, 0, listen) + (bytes([create]) if version == 23 else b"")
    texts = [(i, v[4]) for i, v in enumerate(variables) if v[4] is not None]
    out += struct.pack("<I", len(texts)) + b"".join(struct.pack("<I", i) + maki_text(t) for i, t in texts)
    out += struct.pack("<I", len(events)) + b"".join(struct.pack("<III", *e) for e in events)
    return out + struct.pack("<I", len(code)) + code


def maki_push(variable):
    return bytes([MAKI_PUSH]) + struct.pack("<I", variable)


def maki_call(method, argc):
    return bytes([MAKI_CALL]) + struct.pack("<II", method, 0xFFFF0000 | argc)


def maki_counting_loop():
    # n = 0; do ++n while n < 100; the loop jumps back over its 17 bytes.
    return maki_push(1) + bytes([MAKI_PREINC]) + maki_push(2) + bytes([MAKI_LT, MAKI_JNZ]) + struct.pack(
        "<i", -17) + bytes([MAKI_RET])


def wal_maki_loader():
    seeds = {}
    for version in (21, 22, 23):
        # Version 21 files have no class table: a class is named by its place in a fixed list (System 8).
        system = 8 if version == 21 else 256
        methods = [(system, "onScriptLoaded"), (system, "setPublicString")]
        loop_vars = [(system, 0, 1, 0, None), (2, 0, 0, 0, None), (2, 100, 0, 0, None)]
        text_vars = [(system, 0, 1, 0, None), (6, 0, 0, 0, "out"), (6, 0, 0, 0, "hello")]
        public_string = maki_push(0) + maki_push(2) + maki_push(1) + maki_call(1, 2) + bytes([MAKI_POP, MAKI_RET])
        seeds[f"loop-v{version}.maki"] = maki_script(version, methods, loop_vars, [(0, 0, 0)], maki_counting_loop())
        seeds[f"public-string-v{version}.maki"] = maki_script(version, methods, text_vars, [(0, 0, 0)], public_string)
    return seeds


def wal_maki_interpreter():
    # Four handler offsets (two bytes each), then the code placed in the target's fixed script, whose
    # variables 7 to 11 are a text, an int, a float, a double and a bool, and whose method 11 is
    # Timer.start (variable 1 is the timer).
    offsets = struct.pack("<4H", 0, 0, 0, 0)
    arithmetic = maki_push(8) + maki_push(9) + bytes([MAKI_ADD]) + maki_push(10) + bytes([MAKI_MUL, MAKI_POP, MAKI_RET])
    loop = maki_push(8) + bytes([MAKI_PREINC]) + maki_push(9) + bytes([MAKI_LT, MAKI_JNZ]) + struct.pack(
        "<i", -17) + bytes([MAKI_RET])
    timer = maki_push(1) + maki_call(11, 0) + bytes([MAKI_POP, MAKI_RET])
    return {
        "return": offsets + bytes([MAKI_RET]),
        "arithmetic": offsets + arithmetic,
        "loop": offsets + loop,
        "timer-start": offsets + timer,
    }


WAL_SKIN_XML = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE skin [<!ENTITY e "x">]>
<WinampAbstractionLayer version="1.0">
  <skininfo><name>Seed &amp; skin</name><author>&#x41;&#66;</author></skininfo>
  <include file="xml/elements.xml"/>
  <elements>
    <bitmap id="Face" file="img/face.png" x="1" y="1" w="2" h="2"/>
    <bitmapfont id="digits" file="face" charwidth="1" charheight="1"/>
    <color id="c" value="1,2,3"/><elementalias id="a" target="face"/>
  </elements>
  <groupdef id="g" xuitag="My:Tag"><layer id="l" image="img/face.png" x=0 y=0 move/><text><![CDATA[ raw ]]></text></groupdef>
  <container id="main" name="Main" default_visible="1">
    <layout id="normal" background="face"><group id="g"/><button action="play" image="face"/></layout>
  </container>
  <scripts><script file="scripts/a.maki" param="p"/></scripts>
</WinampAbstractionLayer>
"""


def png_bytes(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def zip_bytes(files):
    import io
    import zipfile

    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in files:
            archive.writestr(name, data)
    return out.getvalue()


def wal_skin_xml():
    return {
        "skin.xml": WAL_SKIN_XML,
        "malformed.xml": "<a x=1 y z='q'><b></A>&bogus; &#xD800; <!-- open <![CDATA[ cut",
        "nested.xml": "<g>" * 64 + "text" + "</g>" * 32,
        "bom.xml": "\ufeff<WasabiXML><Elements/></WasabiXML>",
    }


def wal_skin_archive():
    face = png_bytes(4, 4, (200, 40, 40, 255))
    elements = '<elements><bitmap id="extra" file="../img/face.png"/><include file="elements.xml"/></elements>'
    return {
        "root.wal": zip_bytes([("skin.xml", WAL_SKIN_XML), ("xml/elements.xml", elements), ("img/face.png", face),
                               ("scripts/a.maki", b"FG\x03\x04"), ("fonts/f.ttf", b"\x00\x01"),
                               ("screenshot.png", face)]),
        "nested.wal": zip_bytes([("Deck/", b""), ("Deck/Skin.XML", WAL_SKIN_XML), ("Deck/IMG/Face.PNG", face),
                                 ("Deck/xml/Elements.xml", elements)]),
        "minimal.wal": zip_bytes([("skin.xml", "<WinampAbstractionLayer/>")]),
    }


def wal_skin_render():
    layout = ('<container id="main"><layout id="normal" w="90" h="60" background="a">'
              '<layer image="a" w="30" h="20" tile="1"/><layer image="c" x="30" w="20" h="20"/>'
              '<button image="b" downimage="a" x="50" w="8" h="8"/><togglebutton image="a" activeimage="b"/>'
              '<nstatesbutton image="b" w="5" h="5"/><status stopbitmap="a" playbitmap="b"/>'
              '<animatedlayer image="b.png" w="10" h="8" framewidth="10"/><slider action="volume" barmiddle="a" thumb="b"/>'
              '<slider orientation="vertical" low="9" high="2" thumb="c"/><text font="f" display="time" align="center"/>'
              '<text font="Verdana" text="hi" color="1,2,3" fontsize="300"/><vis colorallbands="#102030"/>'
              '<grid left="a" middle="b" right="c"/><progressgrid middle="a" orientation="bottom"/>'
              '<rect color="white" filled="0"/><gradient points="0=1,2,3;1=4,5,6,7" gradient_x2="0.5"/>'
              '<windowholder hold="@all@"/></layout></container>')
    return {
        "layout.xml": "<WinampAbstractionLayer>" + layout + "</WinampAbstractionLayer>",
        "colour.txt": "12, 300, -4, 7",
        "points.txt": " 1 = 0,0,255 ; 0=255,0,0;x=1;-0=9;",
    }


def write(folder, seeds):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data.encode("utf-8") if isinstance(data, str) else data)


def update_feed():
    manifest = {"id": "app.tolvex.player", "version": "0.2.2-beta.1+build.5", "notes": "Fixes.",
                "localizedNotes": {"pt-BR": {"url": "notes/pt-BR.txt", "sha256": "AB" * 32}},
                "platforms": {"linux-x86_64": {"url": "tolvex-0.2.2.tar.gz", "sha256": "cd" * 32, "size": 1234,
                                               "deltas": [{"from": "0.2.1", "base": "ab" * 32, "url": "p.zst",
                                                           "sha256": "ef" * 32, "size": 12,
                                                           "result": "01" * 32}]}},
                "package": {"url": "p", "sha256": "00", "size": None, "build": 1, "version": "1.0.0",
                            "minRuntime": "0.2.0"}}
    return {
        "manifest.json": compact(manifest),
        "signed.txt": "A" * 86 + "==\n" + compact({"version": "9.9.9"}),
        "config_url.json": compact({"url": "https://updates.example/latest.json",
                                    "publicKey": "cQts2xYtj5EPy5EUw988+9FlE2EXz5KsZORf57L7vXE="}),
        "config_github.json": compact({"github": "owner/repo", "allowHttp": False,
                                       "publicKey": "cQts2xYtj5EPy5EUw988+9FlE2EXz5KsZORf57L7vXE="}),
        "version.txt": "1.10.0-rc.1",
        "key.txt": "cQts2xYtj5EPy5EUw988+9FlE2EXz5KsZORf57L7vXE=",
    }


def update_archive():
    import io
    import tarfile
    import zipfile

    def tar(mode, members):
        buffer = io.BytesIO()
        with tarfile.open(fileobj=buffer, mode=mode) as archive:
            for name, data, kind in members:
                info = tarfile.TarInfo(name)
                info.mtime = 0
                if kind == "dir":
                    info.type, info.mode = tarfile.DIRTYPE, 0o755
                    archive.addfile(info)
                elif kind == "link":
                    info.type, info.linkname = tarfile.SYMTYPE, "/etc"
                    archive.addfile(info)
                else:
                    info.size, info.mode = len(data), 0o755
                    archive.addfile(info, io.BytesIO(data))
        return buffer.getvalue()

    app = [("tolvex-0.2.2", b"", "dir"), ("tolvex-0.2.2/tolvex", b"#!/bin/sh\n", "file"),
           ("tolvex-0.2.2/assets/theme.json", b"{}", "file")]
    zipped = io.BytesIO()
    with zipfile.ZipFile(zipped, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(zipfile.ZipInfo("tolvex-0.2.2/tolvex"), b"#!/bin/sh\n")
        archive.writestr(zipfile.ZipInfo("tolvex-0.2.2/assets/theme.json"), b"{}")
    return {
        "app.tar.gz": tar("w:gz", app),
        "app.tar": tar("w", app),
        "app.zip": zipped.getvalue(),
        "climbing.tar": tar("w", app + [("tolvex-0.2.2/../evil", b"x", "file")]),
        "link.tar": tar("w", app + [("tolvex-0.2.2/link", b"", "link")]),
    }


def update_patch():
    import shutil as which_tool
    import struct
    import subprocess
    import tempfile

    def with_base(base, patch):
        return bytes([len(base) // 8]) + base + patch

    # A frame of one raw block: it makes its bytes whatever the installed content is.
    target = b"tolvex-0.2.2/tolvex\0"
    raw = struct.pack("<IB", 0xFD2FB528, 0x20) + bytes([len(target)])
    raw += struct.pack("<I", 1 | (len(target) << 3))[:3] + target
    base = b"tolvex\0x\0" + b"5\0" + b"0.2.1" + b"\0" * 8
    seeds = {"raw.bin": with_base(base, raw), "cut.bin": with_base(base, raw[:-4])}
    if which_tool.which("zstd"):
        with tempfile.TemporaryDirectory() as folder:
            old, new = os.path.join(folder, "old"), os.path.join(folder, "new")
            with open(old, "wb") as f:
                f.write(base * 8)
            with open(new, "wb") as f:
                f.write(base * 6 + b"0.2.2 tail" + base * 2)
            made = subprocess.run(["zstd", "-q", "-c", "--patch-from=" + old, new], check=True,
                                  capture_output=True).stdout
            seeds["patch.bin"] = with_base(base * 8, made)
    return seeds


def http_body():
    text = b"".join(b"line %d of the answer\n" % (i * 7919 % 100003) for i in range(400))

    def deflate(window):
        packer = zlib.compressobj(6, zlib.DEFLATED, window)
        return packer.compress(text) + packer.flush()

    gzip = deflate(31)
    return {
        "gzip.bin": b"\x40" + gzip,
        "gzip_cut.bin": b"\x10" + gzip[: len(gzip) // 2],
        "two_members.bin": b"\x00" + deflate(31) + deflate(31),
        "zlib.bin": b"\x21" + deflate(15),
        "bare_deflate.bin": b"\x03" + deflate(-15),
    }


def theme_share():
    return {
        "shared.txt": b"Tolvex theme: #3366CC, #112233, #445566, #778899, #F0F0F0, 45%, round, flat",
        "words.txt": b"aabbcc decade #112233;445566:778899 RICH Sharp GLOW 1e999% nan%",
        "short.txt": b"#aabbcc #112233 #445566 #778899 #ffffff80 12.5%",
    }


def oembed_replies():
    markup = ('<iframe width="100%" height="400" src="https://w.soundcloud.com/player/?url=https%3A%2F%2F'
              'api.soundcloud.com%2Ftracks%2F293"></iframe>')
    return {
        "youtube.json": compact({"title": "Song", "author_name": "Band",
                                 "thumbnail_url": "https://i.ytimg.com/vi/x/hqdefault.jpg"}),
        "soundcloud.json": compact({"title": "Song by Band", "author_name": "Band", "html": markup,
                                    "thumbnail_url": "http://i1.sndcdn.com/artworks-x.jpg"}),
        "markup.html": markup,
        "no_title.json": compact({"author_name": "Band", "thumbnail_url": "ftp://x"}),
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seeds.py OUT")
    out = sys.argv[1]
    files = media_files()
    videos = ffmpeg_files(VIDEO_SPECS)
    targets = {
        "json_reader": json_reader(),
        "lyrics_reply": lyrics_reply(),
        "oauth_answers": oauth_answers(),
        "web_page_answers": web_page_answers(),
        "oembed_replies": oembed_replies(),
        "wal_script_store": wal_script_store(),
        "stored_records": stored_records(),
        "stored_direct_readers": stored_direct_readers(),
        "stored_long_texts": stored_long_texts(),
        "settings_reader": settings_reader(),
        "theme_colours": theme_colours(),
        "theme_share": theme_share(),
        "http_body": http_body(),
        "layout_document": layout_document(),
        "image_decode": image_decode(),
        "canvas_font": canvas_font(),
        "web_message": web_message(),
        "host_channel": host_channel(),
        "icy_title": icy_title(),
        "redirect_location": redirect_location(),
        "radio_replies": radio_replies(),
        "world_map_data": world_map_data(),
        "media_container": media_container(files, videos),
        "tag_import": tag_import(files),
        "ogg_links": ogg_links(files),
        "matroska_shift": matroska_shift(videos),
        "wal_maki_loader": wal_maki_loader(),
        "wal_maki_interpreter": wal_maki_interpreter(),
        "update_feed": update_feed(),
        "update_archive": update_archive(),
        "update_patch": update_patch(),
        "wal_skin_xml": wal_skin_xml(),
        "wal_skin_archive": wal_skin_archive(),
        "wal_skin_render": wal_skin_render(),
    }
    for target, seeds in targets.items():
        write(os.path.join(out, target), seeds)


if __name__ == "__main__":
    main()
