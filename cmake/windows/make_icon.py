#!/usr/bin/env python3
"""Draws the programs' icon, cmake/windows/map2leveldata.ico: a map of tiles
in the preview page's colours (rock bands around open ground, a crystal
seam, a lava pool) in a dark frame, at 16, 32 and 48 pixels. Run it again
after a change; the build embeds the file as it is committed."""
import os
import struct

# The preview page's colours of the kinds drawn, as (r, g, b).
COLOURS = {
    "S": (0x2B, 0x2B, 0x2B),  # solid rock
    "H": (0x5E, 0x55, 0x4B),  # hard rock
    "L": (0x9A, 0x8F, 0x80),  # loose rock
    "D": (0x8B, 0x5A, 0x2B),  # dirt
    "G": (0xC8, 0xA4, 0x6E),  # ground
    "C": (0x3A, 0xD1, 0x4A),  # crystal seam
    "V": (0xFF, 0x3B, 0x00),  # lava
    "W": (0x2F, 0x7F, 0xE0),  # water
}

# Eight by eight tiles, the top row first.
MAP = [
    "SSSSSSSS",
    "SHHLLHHS",
    "SHDGGDCS",
    "SLGGGGCS",
    "SLGWGGDS",
    "SDGGGVVS",
    "SHHDGVHS",
    "SSSSSSSS",
]


def pixels(size):
    """The image's rows, the top one first, as (r, g, b, a)."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            edge = x == 0 or y == 0 or x == size - 1 or y == size - 1
            tile = MAP[y * 8 // size][x * 8 // size]
            r, g, b = (0x11, 0x11, 0x11) if edge else COLOURS[tile]
            row.append((r, g, b, 255))
        rows.append(row)
    return rows


def bitmap(size):
    """One icon image: a 32-bit DIB, bottom row first, and its AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels(size)) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def icon(sizes):
    images = [bitmap(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "map2leveldata.ico"), "wb") as out:
        out.write(icon([16, 32, 48]))
