"""Pixels of PNG files (screenshots, icon files) and the contrast of text's
ink as a reader meets it. Standard library only.

    image = pixels.read_png(path)        # .width, .height, .pixel(x, y) -> (r, g, b, a)
    face = pixels.most_common(image, box)
    pixels.ink_contrast(image, box, face)
"""

import struct
import zlib
from collections import Counter
from dataclasses import dataclass

_SIGNATURE = b"\x89PNG\r\n\x1a\n"
_CHANNELS = {2: 3, 6: 4}  # colour type: RGB, RGBA


@dataclass
class Image:
    width: int
    height: int
    channels: int  # 3 (RGB) or 4 (RGBA)
    rows: list     # bytes of each row, top to bottom

    def pixel(self, x, y):
        """(r, g, b, a) of a pixel; a is 255 in an RGB image."""
        row, at = self.rows[y], x * self.channels
        if self.channels == 3:
            return row[at], row[at + 1], row[at + 2], 255
        return row[at], row[at + 1], row[at + 2], row[at + 3]


def read_png(path):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG file."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(_SIGNATURE):
        raise ValueError(f"{path}: not a PNG file")
    pos, header, compressed = len(_SIGNATURE), None, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or interlace != 0 or colour_type not in _CHANNELS:
        raise ValueError(f"{path}: only 8-bit non-interlaced RGB or RGBA is read here")
    channels = _CHANNELS[colour_type]
    raw = zlib.decompress(b"".join(compressed))
    stride = width * channels
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], raw[start + 1:start + 1 + stride]
        if kind != 0:
            line = _unfilter(kind, bytearray(line), previous, channels)
        rows.append(bytes(line))
        previous = rows[-1]
    return Image(width, height, channels, rows)


def _unfilter(kind, line, previous, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = previous[i]
        up_left = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - up_left
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)
                       ) & 0xFF
        else:
            raise ValueError(f"unknown PNG filter type {kind}")
    return line


def luminance(rgb):
    """WCAG 2 relative luminance of an sRGB colour."""
    def channel(v):
        s = v / 255
        return s / 12.92 if s <= 0.04045 else ((s + 0.055) / 1.055) ** 2.4
    r, g, b = rgb[:3]
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    """WCAG 2 contrast ratio of two colours, 1 to 21."""
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def _box_pixels(image, box):
    x, y, w, h = box
    for row in range(y, y + h):
        for col in range(x, x + w):
            yield row, image.pixel(col, row)[:3]


def most_common(image, box):
    """The most common colour in a box (x, y, width, height) of the image:
    what text in it is drawn on."""
    return Counter(p for _, p in _box_pixels(image, box)).most_common(1)[0][0]


def row_faces(image, box):
    """{y: the most common colour of that row of the box}: the face text is
    drawn on where a style shades it from top to bottom."""
    x, y, w, h = box
    return {row: most_common(image, (x, row, w, 1)) for row in range(y, y + h)}


def ink_contrast(image, box, face, min_ink=40):
    """The contrast of the ink of text in a box against its face (a colour,
    or {y: colour} from row_faces): of the pixels that differ from the face,
    the 90th percentile, which is the strokes' cores and not the
    anti-aliased fringes around them. Returns (contrast, number of ink
    pixels); the contrast is 0 when fewer than min_ink pixels differ."""
    ink = []
    for row, p in _box_pixels(image, box):
        under = face[row] if isinstance(face, dict) else face
        if sum(abs(a - b) for a, b in zip(p, under)) > 24:
            ink.append(contrast(p, under))
    if len(ink) < min_ink:
        return 0.0, len(ink)
    ink.sort()
    return ink[len(ink) * 9 // 10], len(ink)
