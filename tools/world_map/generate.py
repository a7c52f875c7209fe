#!/usr/bin/env python3
"""Writes the world map block (assets/world_map.bin) from Natural Earth's 1:110m admin 0 countries layer.

    tools/world_map/generate.py [SOURCE.geojson] [OUTPUT.bin]

The source defaults to ../shared/data/world/ne_110m_admin_0_countries.geojson beside the repository and
the output to assets/world_map.bin; the build reads only the committed output. One record per feature,
in the layer's order, all integers little-endian:

    code (2 ASCII bytes), u8 length + English name, u8 length + Portuguese name,
    label longitude and latitude (i16 each, degrees x 100), u16 outline count,
    per outline: u16 point count, then per point longitude and latitude (i16 each, degrees x 100).

Every outline (holes included) is written with its closing point. Coordinates are rounded to hundredths
of a degree, half away from zero, on the number as the file writes it (not on its binary double).
The two features without a code of their own (N. Cyprus, Somaliland) take their island's or
neighbour's code (CY, SO).
"""

import decimal
import json
import pathlib
import struct
import sys

REPO = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_SOURCE = REPO.parent / "shared" / "data" / "world" / "ne_110m_admin_0_countries.geojson"
DEFAULT_OUTPUT = REPO / "assets" / "world_map.bin"
CODE_FOR_NAME = {"N. Cyprus": "CY", "Somaliland": "SO"}
EXPECTED_RECORDS = 177


def hundredths(value):
    scaled = (decimal.Decimal(value) * 100).quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_UP)
    number = int(scaled)
    if not -32768 <= number <= 32767:
        raise ValueError(f"coordinate out of range: {value}")
    return number


def text(value, what):
    data = value.encode("utf-8")
    if len(data) > 255:
        raise ValueError(f"{what} longer than 255 bytes: {value}")
    return struct.pack("<B", len(data)) + data


def rings(geometry):
    if geometry["type"] == "Polygon":
        return list(geometry["coordinates"])
    if geometry["type"] == "MultiPolygon":
        return [ring for polygon in geometry["coordinates"] for ring in polygon]
    raise ValueError(f"unexpected geometry {geometry['type']}")


def record(feature):
    properties = feature["properties"]
    name = properties["NAME"]
    code = CODE_FOR_NAME.get(name, properties["ISO_A2_EH"])
    if len(code) != 2 or not code.isascii() or not code.isalpha():
        raise ValueError(f"no two-letter code for {name}: {code}")
    out = bytearray(code.encode("ascii"))
    out += text(name, "name")
    out += text(properties["NAME_PT"], "Portuguese name")
    out += struct.pack("<hh", hundredths(properties["LABEL_X"]), hundredths(properties["LABEL_Y"]))
    outlines = rings(feature["geometry"])
    out += struct.pack("<H", len(outlines))
    for ring in outlines:
        out += struct.pack("<H", len(ring))
        for lon, lat in ring:
            out += struct.pack("<hh", hundredths(lon), hundredths(lat))
    return bytes(out)


def main(argv):
    source = pathlib.Path(argv[1]) if len(argv) > 1 else DEFAULT_SOURCE
    output = pathlib.Path(argv[2]) if len(argv) > 2 else DEFAULT_OUTPUT
    # Decimals keep each number as the file writes it, so rounding sees its written digits.
    layer = json.loads(source.read_text(encoding="utf-8"), parse_float=decimal.Decimal, parse_int=decimal.Decimal)
    features = layer["features"]
    if len(features) != EXPECTED_RECORDS:
        raise ValueError(f"expected {EXPECTED_RECORDS} features, found {len(features)}")
    block = b"".join(record(feature) for feature in features)
    output.write_bytes(block)
    print(f"{output}: {len(block)} bytes, {len(features)} records")


if __name__ == "__main__":
    main(sys.argv)
