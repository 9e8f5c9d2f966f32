#!/usr/bin/env python3
"""Build project1.ico (Windows icon group MAINICON) from icons/*.png.

The icon holds a 32-bit image of each size in PROJECT1_ICON_SIZES
(packaging/names.cmake), largest first: 256, 128, 64, 48, 32 and 16 px.
The 256 px image is stored as the PNG file itself; the smaller ones are
stored as classic DIB entries (BITMAPINFOHEADER with doubled height,
32 bpp BGRA rows bottom-up, followed by the 1 bpp AND mask).

Only the Python 3 standard library is used, so the script can be rerun
anywhere: python3 make_ico.py  (normally called by render.sh).
"""

import os
import re
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
HERE = os.path.dirname(os.path.abspath(__file__))


def icon_sizes():
    """PROJECT1_ICON_SIZES of packaging/names.cmake, largest first."""
    with open(os.path.join(HERE, "..", "packaging", "names.cmake")) as f:
        found = re.search(r"^set\(PROJECT1_ICON_SIZES ([0-9 ]+)\)$", f.read(), re.M)
    if not found:
        sys.exit("no PROJECT1_ICON_SIZES in packaging/names.cmake")
    return sorted((int(size) for size in found.group(1).split()), reverse=True)


def read_png_rgba(path):
    """Decode a non-interlaced 8-bit PNG into (width, height, rows of RGBA)."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError(f"{path}: not a PNG file")
    pos = len(PNG_SIGNATURE)
    header = None
    idat = bytearray()
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if ctype == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat += body
        elif ctype == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: missing IHDR")
    width, height, depth, colour, _comp, _filt, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"{path}: only non-interlaced 8-bit grey/RGB(A) PNGs are supported")

    raw = zlib.decompress(bytes(idat))
    bpp = channels
    stride = width * bpp
    rows = []
    prev = bytearray(stride)
    off = 0
    for _ in range(height):
        ftype = raw[off]
        line = bytearray(raw[off + 1:off + 1 + stride])
        off += 1 + stride
        if ftype == 1:  # Sub
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif ftype == 2:  # Up
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif ftype == 3:  # Average
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif ftype == 4:  # Paeth
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                if pa <= pb and pa <= pc:
                    pred = a
                elif pb <= pc:
                    pred = b
                else:
                    pred = c
                line[i] = (line[i] + pred) & 0xFF
        elif ftype != 0:
            raise ValueError(f"{path}: bad filter type {ftype}")
        rows.append(_to_rgba(line, width, channels))
        prev = line
    return width, height, rows


def _to_rgba(line, width, channels):
    if channels == 4:
        return bytes(line)
    out = bytearray()
    for x in range(width):
        px = line[x * channels:(x + 1) * channels]
        if channels == 3:
            out += px + b"\xff"
        elif channels == 2:
            out += bytes((px[0], px[0], px[0], px[1]))
        else:
            out += bytes((px[0], px[0], px[0], 255))
    return bytes(out)


def dib_entry(width, height, rows):
    """32 bpp DIB for an ICO entry: header, BGRA bottom-up, AND mask."""
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((width + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = row[4 * x:4 * x + 4]
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x >> 3] |= 0x80 >> (x & 7)
        mask += bits
    header = struct.pack("<IiiHHIIiiII",
                         40, width, height * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def main():
    images = []
    for size in icon_sizes():
        path = os.path.join(HERE, "icons", f"{size}.png")
        width, height, rows = read_png_rgba(path)
        if (width, height) != (size, size):
            sys.exit(f"{path}: expected {size}x{size}, got {width}x{height}")
        if size == 256:
            with open(path, "rb") as f:
                blob = f.read()
            # Keep the embedded PNG 32-bit RGBA as the icon format expects.
            if blob[25] != 6:
                sys.exit(f"{path}: the 256 px PNG must be RGBA")
        else:
            blob = dib_entry(width, height, rows)
        images.append((size, blob))

    count = len(images)
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    offset = 6 + 16 * count
    for size, blob in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _size, blob in images:
        out += blob

    target = os.path.join(HERE, "project1.ico")
    with open(target, "wb") as f:
        f.write(out)
    print(f"wrote {target} ({len(out)} bytes, {count} images)")


if __name__ == "__main__":
    main()
