#!/usr/bin/env python3
# Writes a data folder's storage.json holding a library of COUNT tracks as the program stored it before
# large values had files of their own: one JSON text (an array of tracks) under "tolvex.library".
# Usage: library_store.py PATH COUNT
import json
import sys

path, count = sys.argv[1], int(sys.argv[2])
tracks = [{
    "id": f"local:{i:05d}", "source": "local", "title": f"Song {i}", "artist": f"Artist {i % 400}",
    "album": f"Album {i % 900}", "duration_ms": 180000 + (i * 7919) % 120000,
    "locator": f"/music/Artist {i % 400}/Album {i % 900}/{i:05d}.flac", "added_ms": 1700000000000 + i * 1000,
} for i in range(count)]
with open(path, "w") as out:
    json.dump({"tolvex.library": json.dumps(tracks, separators=(",", ":"))}, out)
