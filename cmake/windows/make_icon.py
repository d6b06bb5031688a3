#!/usr/bin/env python3
"""Draws the programs' icons at 16, 32 and 48 pixels. map2leveldata.ico: a
map of tiles in the preview page's colours (rock bands around open ground,
a crystal seam, a lava pool) in a dark frame. leveldata-preview.ico: the
same map on a white page with a folded corner, under a magnifying glass, so
that a folder view tells the two programs apart. Run it again after a
change; the build embeds the files as they are committed."""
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


def page_pixels(size):
    """The preview's image: a page, the map on it, a magnifier over its corner."""
    clear, ink, paper = (0, 0, 0, 0), (0x11, 0x11, 0x11, 255), (0xFA, 0xFA, 0xF5, 255)
    left, right, fold = size // 8, size - size // 8 - 1, max(2, size // 4)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if x < left or x > right or (x > right - fold + (y if y < fold else fold) and y < fold):
                row.append(clear)
            elif x in (left, right) or y in (0, size - 1) or x - (right - fold) == y:
                row.append(ink)
            else:
                inner = size // 4
                mx, my = x - left - inner // 2, y - inner
                span = size - 2 * inner
                if 0 <= mx < span and 0 <= my < span:
                    r, g, b = COLOURS[MAP[my * 8 // span][mx * 8 // span]]
                    row.append((r, g, b, 255))
                else:
                    row.append(paper)
        rows.append(row)
    # The magnifier: a ring at the bottom right and its handle.
    cx, cy, radius = size * 2 // 3, size * 2 // 3, size / 5
    for y in range(size):
        for x in range(size):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if radius - max(1, size / 16) <= d <= radius:
                rows[y][x] = (0x1A, 0x73, 0xE8, 255)
            elif x > cx and y > cy and abs((x - cx) - (y - cy)) <= max(0, size // 24) and d > radius:
                rows[y][x] = (0x1A, 0x73, 0xE8, 255)
    return rows


def bitmap(size, draw=pixels):
    """One icon image: a 32-bit DIB, bottom row first, and its AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(draw(size)) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def icon(sizes, draw=pixels):
    images = [bitmap(size, draw) for size in sizes]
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
    with open(os.path.join(here, "leveldata-preview.ico"), "wb") as out:
        out.write(icon([16, 32, 48], page_pixels))
