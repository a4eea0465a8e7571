#!/usr/bin/env python3
"""Writes a 640 x 480 palette PNG (drelmiks-plate's picture of the program's first screen) as the
page draws it before the program has loaded: base64 of the sixteen colours (RGB, 48 bytes) and
then the pixels, row by row, as runs. A run is one byte, its colour in the high four bits; low
bits 0 to 14 are a run of 1 to 15 pixels, 15 says that the next two bytes (low byte first) hold
the run's length less 16.
Usage: first_screen.py PICTURE.png OUT.txt"""
import base64
import struct
import sys
import zlib


def palette_pixels(png):
    assert png[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG file'
    at, data, palette, header = 8, b'', b'', None
    while at < len(png):
        length, kind = struct.unpack('>I4s', png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBB', body[:10])
        elif kind == b'PLTE':
            palette = body
        elif kind == b'IDAT':
            data += body
    width, height, depth, colour_type = header
    assert (depth, colour_type) == (4, 3), 'expected a 16-colour palette picture'
    raw = zlib.decompress(data)
    stride = width // 2
    pixels = []
    for row in range(height):
        start = row * (stride + 1)
        assert raw[start] == 0, 'expected rows without a filter'
        for byte in raw[start + 1:start + 1 + stride]:
            pixels += (byte >> 4, byte & 15)
    return width, height, palette.ljust(48, b'\0')[:48], pixels


def runs(pixels):
    out = bytearray()
    at = 0
    while at < len(pixels):
        colour, end = pixels[at], at + 1
        while end < len(pixels) and pixels[end] == colour and end - at < 65551:
            end += 1
        length = end - at
        if length <= 15:
            out.append(colour << 4 | (length - 1))
        else:
            out += bytes((colour << 4 | 15, (length - 16) & 255, (length - 16) >> 8))
        at = end
    return out


def main():
    width, height, palette, pixels = palette_pixels(open(sys.argv[1], 'rb').read())
    assert (width, height) == (640, 480), 'expected 640 x 480'
    with open(sys.argv[2], 'w') as out:
        out.write(base64.b64encode(palette + runs(pixels)).decode('ascii'))


main()
