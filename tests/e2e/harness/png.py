"""A PNG encoder for screenshots: 8-bit RGB, no filtering, standard
library only."""

import struct
import zlib


def encode_rgb(width, height, rgb):
    """The PNG file for an image given as rows of RGB bytes, top to bottom,
    width * 3 bytes a row."""
    if len(rgb) != width * height * 3:
        raise ValueError(f"{len(rgb)} bytes are no {width}x{height} RGB image")
    stride = width * 3
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter type: none
        rows += rgb[y * stride:(y + 1) * stride]

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
