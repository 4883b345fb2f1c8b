#!/usr/bin/env python3
"""Draws the device pictures of resources/device: per model a device, brand, service and (where the model has one)
title picture, plus the two logos. Plain shapes in the model's theme colour; re-run after adding a model."""
import json
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "device")


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))


def rgb(hex_text):
    return tuple(int(hex_text[i:i + 2], 16) for i in (0, 2, 4))


def mouse(colour):
    def pixel(x, y):
        dx, dy = (x - 64) / 38.0, (y - 64) / 56.0
        if dx * dx + dy * dy <= 1.0:
            if abs(x - 64) < 2 and y < 60:
                return (40, 40, 40, 255)  # the gap between the two buttons
            return colour + (255,)
        return (0, 0, 0, 0)
    return pixel


def disc(colour):
    def pixel(x, y):
        return colour + (255,) if math.hypot(x - 32, y - 32) <= 30 else (0, 0, 0, 0)
    return pixel


def squares(colour):
    def pixel(x, y):
        on = ((x // 12) * 7 + (y // 12) * 3) % 5 < 2 or (x < 36 and y < 36)
        return colour + (255,) if on else (255, 255, 255, 255)
    return pixel


def banner(colour):
    def pixel(x, y):
        return colour + (255,) if 4 <= y < 44 else (0, 0, 0, 0)
    return pixel


def main():
    for name in sorted(os.listdir(HERE)):
        if not name.endswith("_device.json"):
            continue
        model = name[:-len("_device.json")]
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            config = json.load(f)
        colour = rgb(config.get("backgroundColor") or "FF8D1A")
        png(os.path.join(HERE, model + "_device.png"), 128, 128, mouse(colour))
        png(os.path.join(HERE, model + "_brand.png"), 64, 64, disc(colour))
        png(os.path.join(HERE, model + "_service.png"), 120, 120, squares(colour))
        if config.get("titleImage"):
            png(os.path.join(HERE, model + "_title.png"), 240, 48, banner(colour))
    png(os.path.join(HERE, "icon_zephrin.png"), 64, 64, disc(rgb("0861D4")))
    png(os.path.join(HERE, "icon_brumsy.png"), 64, 64, disc(rgb("FF8D1A")))


if __name__ == "__main__":
    main()
