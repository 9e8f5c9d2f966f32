"""Pictures (Pillow images: screenshots, icon files) and the contrast of
text's ink as a reader meets it, after WCAG 2. A box is (x, y, width,
height) in the picture.

    image = images.read(path)              # RGBA; image.getpixel((x, y))
    face = images.most_common(image, box)
    ratio, ink = images.ink_contrast(image, box, face)
"""

from collections import Counter


def read(path):
    """An image file as an RGBA Pillow image."""
    from PIL import Image
    with Image.open(path) as image:
        return image.convert("RGBA")


def _colours(image, box):
    """The (r, g, b) of each pixel in a box, row by row."""
    x, y, w, h = box
    return [p[:3] for p in image.crop((x, y, x + w, y + h)).getdata()]


def share(image, colour, box=None):
    """The share of the pixels in box (the whole image by default) that
    have exactly colour (r, g, b)."""
    colours = _colours(image, box or (0, 0) + image.size)
    return sum(p == tuple(colour) for p in colours) / len(colours)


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


def most_common(image, box):
    """The most common colour in a box of the image: what text in it is
    drawn on."""
    return Counter(_colours(image, box)).most_common(1)[0][0]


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
    x, y, w, h = box
    colours = _colours(image, box)
    ink = []
    for i, p in enumerate(colours):
        under = face[y + i // w] if isinstance(face, dict) else face
        if sum(abs(a - b) for a, b in zip(p, under)) > 24:
            ink.append(contrast(p, under))
    if len(ink) < min_ink:
        return 0.0, len(ink)
    ink.sort()
    return ink[len(ink) * 9 // 10], len(ink)


def inset(box, by):
    """The box made smaller by by pixels on each side."""
    x, y, w, h = box
    return x + by, y + by, w - 2 * by, h - 2 * by


def clip(box, within):
    """The part of box inside within."""
    left, top = max(box[0], within[0]), max(box[1], within[1])
    right = min(box[0] + box[2], within[0] + within[2])
    bottom = min(box[1] + box[3], within[1] + within[3])
    return left, top, max(0, right - left), max(0, bottom - top)


def ink_rows(image, box, face, threshold=96):
    """(first, last): the rows of the box, from its top, that hold ink: a
    pixel that differs from the face (a colour) by more than threshold, the
    sum over the channels; None where the box holds none."""
    x, y, w, h = box
    colours = _colours(image, box)
    rows = [i // w for i, p in enumerate(colours)
            if sum(abs(a - b) for a, b in zip(p, face)) > threshold]
    return (min(rows), max(rows)) if rows else None
