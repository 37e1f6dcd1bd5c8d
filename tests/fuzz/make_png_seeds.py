#!/usr/bin/env python3
"""Writes the PNG fuzz target's seeds that the game's own pictures do not cover: every colour
type and bit depth, a palette with transparency, Adam7 interlacing, several IDAT chunks."""
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "png")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pixel_bytes(colour_type, depth):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    return channels * depth  # bits a pixel


def rows(width, height, colour_type, depth):
    bits = pixel_bytes(colour_type, depth)
    out = []
    for y in range(height):
        value = 0
        count = 0
        row = bytearray()
        for x in range(width):
            for _ in range(bits // depth):
                sample = (x * 7 + y * 13) % (1 << depth) if colour_type != 3 else (x + y) % 4
                value = (value << depth) | sample
                count += depth
                while count >= 8:
                    count -= 8
                    row.append((value >> count) & 0xFF)
        if count:
            row.append((value << (8 - count)) & 0xFF)
        out.append(bytes(row))
    return out


def scanlines(width, height, colour_type, depth, filters):
    data = bytearray()
    for i, row in enumerate(rows(width, height, colour_type, depth)):
        data.append(filters[i % len(filters)] if filters else 0)
        data += row
    return bytes(data)


def adam7(width, height, colour_type, depth):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    data = bytearray()
    for x0, y0, dx, dy in passes:
        w = max(0, (width - x0 + dx - 1) // dx)
        h = max(0, (height - y0 + dy - 1) // dy)
        if w and h:
            data += scanlines(w, h, colour_type, depth, [0])
    return bytes(data)


def png(width, height, colour_type, depth, interlace=0, filters=(0,), extra=b"", split=1):
    raw = adam7(width, height, colour_type, depth) if interlace else scanlines(width, height, colour_type, depth, filters)
    packed = zlib.compress(raw, 9)
    head = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace))
    step = (len(packed) + split - 1) // split
    idat = b"".join(chunk(b"IDAT", packed[i : i + step]) for i in range(0, len(packed), step))
    return b"\x89PNG\r\n\x1a\n" + head + extra + idat + chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]))
    seeds = {
        "gray1.png": png(9, 5, 0, 1),
        "gray8_filters.png": png(8, 8, 0, 8, filters=(0, 1, 2, 3, 4)),
        "gray16.png": png(4, 3, 0, 16),
        "rgb8.png": png(6, 4, 2, 8, filters=(1, 4)),
        "rgb16.png": png(3, 3, 2, 16),
        "palette2_trns.png": png(7, 3, 3, 2, extra=palette + chunk(b"tRNS", bytes([0, 128]))),
        "gray_alpha8.png": png(5, 5, 4, 8),
        "rgba16.png": png(2, 2, 6, 16),
        "rgba8_interlaced.png": png(11, 9, 6, 8, interlace=1),
        "rgb8_split_idat.png": png(16, 6, 2, 8, filters=(2,), split=3),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
