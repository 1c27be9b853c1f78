#!/usr/bin/env python3
"""Draw the alarm clock's icon and write it as a Windows .ico file.

Usage: python3 tools/make_clock_icon.py app/res/clock.ico

Standard library only. Each size is drawn separately (small sizes get bolder
strokes and no tick marks), antialiased by 4x4 supersampling, and stored as
32-bit BGRA: the small icons up to 32 as DIB entries with an AND mask, the
large ones from 40 as PNG, which Windows reads since Vista and which keeps the
exe small (a 64-pixel DIB alone is 17 KB).
"""
import math
import struct
import sys
import zlib

# Every size Windows asks for between 100 and 200 %: small icons 16 to 32,
# large ones 32 to 64; and 256 for Explorer.
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
SS = 4  # supersampling grid per pixel (SS x SS)

RIM_OUTLINE = (0xB8, 0x5E, 0x00)
RIM_TOP = (0xFF, 0xA0, 0x1A)
RIM_BOTTOM = (0xE8, 0x80, 0x00)
FACE_TOP = (0xFF, 0xFF, 0xFF)
FACE_BOTTOM = (0xFB, 0xF3, 0xE0)
BLUE = (0x1E, 0x5B, 0xD8)
TICK = (0x5A, 0x5A, 0x66)


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def seg_dist(px, py, ax, ay, bx, by):
    """Distance from point p to segment a-b."""
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def geometry(s):
    """Shape parameters in pixels for an icon of size s."""
    c = s / 2.0
    radius = c - max(0.4, s * 0.02)
    rim = max(2.0, s * 0.085)            # ~2 px at 16 px
    outline = max(0.7, s * 0.022)
    face = radius - rim
    hand_w = max(1.5, s * 0.05)          # ~1.5 px at 16 px
    # small sizes have no ticks, so make the hour/minute lengths clearly unequal
    hour_len, min_len = (0.5, 0.95) if s < 24 else (0.55, 0.82)
    hands = []
    # 10:10 -- angles clockwise from 12 o'clock
    for angle, length, width in ((305.0, hour_len, hand_w * 1.1),
                                 (60.0, min_len, hand_w)):
        a = math.radians(angle)
        hands.append((c + math.sin(a) * face * length,
                      c - math.cos(a) * face * length, width / 2.0))
    ticks = []
    if s >= 24:
        tick_w = max(1.0, s * 0.035)
        for k in range(4):
            a = math.radians(90 * k)
            r0, r1 = face * 0.72, face * 0.90
            ticks.append((c + math.sin(a) * r0, c - math.cos(a) * r0,
                          c + math.sin(a) * r1, c - math.cos(a) * r1,
                          tick_w / 2.0))
    dot = hand_w * (0.95 if s >= 24 else 0.7)
    shadow = outline * 0.8 if s >= 24 else 0.0
    return c, radius, outline, face, hands, ticks, dot, shadow


def sample(x, y, s, g):
    """Colour (r, g, b) at point (x, y), or None outside the clock."""
    c, radius, outline, face, hands, ticks, dot, shadow = g
    d = math.hypot(x - c, y - c)
    if d > radius:
        return None
    v = y / s  # 0 at top, 1 at bottom: gentle vertical shading
    if d > radius - outline:
        return RIM_OUTLINE
    if d > face:
        return mix(RIM_TOP, RIM_BOTTOM, v)
    if d <= dot:
        return BLUE
    for hx, hy, hw in hands:
        if seg_dist(x, y, c, c, hx, hy) <= hw:
            return BLUE
    for x0, y0, x1, y1, tw in ticks:
        if seg_dist(x, y, x0, y0, x1, y1) <= tw:
            return TICK
    if d > face - shadow:  # thin inner shadow line under the rim
        return mix(RIM_OUTLINE, FACE_BOTTOM, 0.55)
    return mix(FACE_TOP, FACE_BOTTOM, v)


def render(s):
    """Return s*s RGBA pixels, rows top to bottom."""
    g = geometry(s)
    offs = [(i + 0.5) / SS for i in range(SS)]
    pixels = []
    for py in range(s):
        for px in range(s):
            r = gr = b = a = 0.0
            for oy in offs:
                for ox in offs:
                    col = sample(px + ox, py + oy, s, g)
                    if col is not None:
                        r += col[0]; gr += col[1]; b += col[2]; a += 1
            if a:
                pixels.append((round(r / a), round(gr / a), round(b / a),
                               round(255 * a / (SS * SS))))
            else:
                pixels.append((0, 0, 0, 0))
    return pixels


def dib_entry(s, pixels):
    """32-bit BMP icon image: header, bottom-up BGRA rows, AND mask."""
    xor = bytearray()
    for row in range(s - 1, -1, -1):
        for r, g, b, a in pixels[row * s:(row + 1) * s]:
            xor += bytes((b, g, r, a))
    stride = ((s + 31) // 32) * 4
    mask = bytearray()
    for row in range(s - 1, -1, -1):
        line = bytearray(stride)
        for x in range(s):
            if pixels[row * s + x][3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack('<IiiHHIIiiII', 40, s, 2 * s, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def png_entry(s, pixels):
    def chunk(tag, data):
        return (struct.pack('>I', len(data)) + tag + data +
                struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF))
    raw = bytearray()
    for row in range(s):
        raw.append(0)  # filter: none
        for px in pixels[row * s:(row + 1) * s]:
            raw += bytes(px)
    ihdr = struct.pack('>IIBBBBB', s, s, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def build_ico(sizes=SIZES):
    images = []
    for s in sizes:
        pixels = render(s)
        images.append(png_entry(s, pixels) if s >= 40 else dib_entry(s, pixels))
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        dim = 0 if s >= 256 else s
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_clock_icon.py OUTPUT.ico')
    with open(sys.argv[1], 'wb') as f:
        f.write(build_ico())


if __name__ == '__main__':
    main()
