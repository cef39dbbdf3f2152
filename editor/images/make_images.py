#!/usr/bin/env python3
"""Draws the small pictures of the editor window and writes them as PNG files
beside this script. Only the standard library is used; run it again after
changing a drawing and commit the PNG files with it."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    height = len(pixels)
    width = len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def from_art(art, palette):
    """A picture from rows of characters; '.' is transparent."""
    rows = []
    for line in art:
        rows.append([palette.get(ch, (0, 0, 0, 0)) for ch in line])
    return rows


NAVY = (0, 0, 128, 255)
BLACK = (0, 0, 0, 255)
CYAN = (160, 255, 255, 255)
YELLOW = (255, 224, 96, 255)
BROWN = (160, 112, 0, 255)
WHITE = (255, 255, 255, 255)
GREEN = (0, 128, 0, 255)
GREY = (128, 128, 128, 255)
DARK = (64, 64, 64, 255)

PAL = {"#": NAVY, "k": BLACK, "c": CYAN, "y": YELLOW, "b": BROWN, "w": WHITE,
       "g": GREEN, "s": GREY, "d": DARK}

# Opens the selected list: a folder with an arrow going into it (11 x 11).
OPEN = [
    "...........",
    "bbbb.......",
    "byyyb......",
    "byyyybbbbb.",
    "byyyyyyyyb.",
    "byy#yyyyyb.",
    "byy##yyyyb.",
    "by#####yyb.",
    "byy##yyyyb.",
    "byy#yyyyyb.",
    "bbbbbbbbbb.",
]

# Back to the parent list: an arrow pointing up and left (11 x 11).
PARENT = [
    "...#.......",
    "..###......",
    ".#####.....",
    "#######....",
    "...#.......",
    "...#.......",
    "...#.......",
    "...#.......",
    "...######..",
    "...........",
    "...........",
]

# Playback buttons (16 x 16).
PREV = [
    "................",
    "................",
    "................",
    "...##......##...",
    "...##.....###...",
    "...##....####...",
    "...##...#####...",
    "...##..######...",
    "...##..######...",
    "...##...#####...",
    "...##....####...",
    "...##.....###...",
    "...##......##...",
    "................",
    "................",
    "................",
]
PLAY = [
    "................",
    "................",
    "................",
    ".....##.........",
    ".....###........",
    ".....####.......",
    ".....#####......",
    ".....######.....",
    ".....######.....",
    ".....#####......",
    ".....####.......",
    ".....###........",
    ".....##.........",
    "................",
    "................",
    "................",
]
NEXT = [row[::-1] for row in PREV]


def player_picture(size):
    """The program's picture: a small music player with a monochrome screen
    showing a note, the way the editor shows bitmaps (navy on pale cyan)."""
    img = [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]
    s = size / 32.0

    def box(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                img[y][x] = colour

    box(6, 1, 26, 31, DARK)        # body
    box(7, 2, 25, 30, GREY)
    box(9, 4, 23, 16, BLACK)       # screen frame
    box(10, 5, 22, 15, CYAN)       # screen
    # the note on the screen
    box(17, 6, 18, 12, NAVY)
    box(18, 6, 20, 7, NAVY)
    box(14, 11, 18, 14, NAVY)
    # the wheel
    for y in range(size):
        for x in range(size):
            dx = (x + 0.5) / s - 16
            dy = (y + 0.5) / s - 23
            d = (dx * dx + dy * dy) ** 0.5
            if d < 6:
                img[y][x] = WHITE if d < 2.5 else (DARK if d < 6 and d >= 5.2 else (200, 200, 200, 255))
    return img


def main():
    write_png("open.png", from_art(OPEN, PAL))
    write_png("parent.png", from_art(PARENT, PAL))
    write_png("previous.png", from_art(PREV, PAL))
    write_png("play.png", from_art(PLAY, PAL))
    write_png("next.png", from_art(NEXT, PAL))
    write_png("about.png", player_picture(64))
    write_png("icon.png", player_picture(32))


if __name__ == "__main__":
    main()
