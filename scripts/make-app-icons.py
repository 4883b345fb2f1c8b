#!/usr/bin/env python3
"""Draws the program's icons (the application icon and the tray icon) as PNG files: an orange disc with a white
ring and dot, the mouse's microphone seen from above. Run from the repository root; it rewrites the files."""
import math
import struct
import zlib


def png(path, size, pixel):
    rows = b''.join(b'\x00' + b''.join(bytes(pixel(x, y, size)) for x in range(size)) for y in range(size))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9))
                  + chunk(b'IEND', b''))


def coverage(distance, edge):
    """How much of a pixel lies inside a circle edge, for smooth borders."""
    return max(0.0, min(1.0, edge - distance + 0.5))


def icon(x, y, size):
    c = (size - 1) / 2.0
    d = math.hypot(x - c, y - c)
    r = size / 2.0 - 0.5
    disc = coverage(d, r)
    ring = coverage(d, r * 0.62) * (1 - coverage(d, r * 0.46))
    dot = coverage(d, r * 0.22)
    white = max(ring, dot)
    red = int(0xFF * (1 - white) + 0xFF * white)
    green = int(0x8D * (1 - white) + 0xFF * white)
    blue = int(0x1A * (1 - white) + 0xFF * white)
    return (red, green, blue, int(255 * disc))


png('resources/images/icon_status.png', 64, icon)
png('resources/icons/sorvel.png', 256, icon)
