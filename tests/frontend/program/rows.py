# Where a picture of the 40-column text screen has its text, row by row, for the window tests that change the
# window's size: the rows are placed in the 16:9 playfield the window centres, so a row's lit pixels, measured
# against the playfield, stand at the same place at any size.
# Usage: rows.py profile PICTURE                 prints each text row's lit share and its lit box in the playfield
#        rows.py same PROFILE PICTURE FIRST LAST exits 1 unless rows FIRST to LAST are lit in PICTURE where
#                                                 PROFILE has them (a box within 2% of the playfield, a share
#                                                 within half to twice)
# PICTURE is an xwd file (xwd -id) or a PNG file of 8-bit RGBA (the program's own screenshot).
import struct
import sys
import zlib

TEXT_ROWS = 24


def load_xwd(d):
    h = struct.unpack(">25I", d[:100])
    hsize, width, height, bpl, ncolors = h[0], h[4], h[5], h[12], h[19]
    pix = d[hsize + ncolors * 12:]

    def at(x, y):
        o = y * bpl + x * 4
        return pix[o + 2], pix[o + 1], pix[o]

    return width, height, at


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def load_png(d):
    pos, idat = 8, b""
    width = height = 0
    while pos < len(d):
        n = struct.unpack(">I", d[pos:pos + 4])[0]
        kind, body = d[pos + 4:pos + 8], d[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise SystemExit(f"FAIL: PNG of depth {depth}, colour type {colour}, not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(line)
        prev = line

    def at(x, y):
        o = x * 4
        return rows[y][o], rows[y][o + 1], rows[y][o + 2]

    return width, height, at


def load(path):
    d = open(path, "rb").read()
    return load_png(d) if d[:8] == b"\x89PNG\r\n\x1a\n" else load_xwd(d)


def playfield(width, height):
    # As the window lays it out: the widest 16:9 rectangle that fits, centred.
    if width / height < 16 / 9:
        w, h = width, int(width * 0.5624999999296875)
    else:
        w, h = int(height * 16 / 9), height
    return (width - w) / 2, (height - h) / 2, w, h


def profile(path):
    width, height, at = load(path)
    x0, y0, w, h = playfield(width, height)
    out = []
    for r in range(TEXT_ROWS):
        top, bottom = int(y0 + r * h / TEXT_ROWS), int(y0 + (r + 1) * h / TEXT_ROWS)
        xs, ys, n = [], [], 0
        for y in range(top, bottom):
            for x in range(width):
                if sum(at(x, y)) > 300:
                    n += 1
                    xs.append(x)
                    ys.append(y)
        share = n / max(1, (bottom - top) * w)
        box = (0, 0, 0, 0)
        if n:
            box = ((min(xs) - x0) / w, (min(ys) - y0) / h, (max(xs) + 1 - x0) / w, (max(ys) + 1 - y0) / h)
        out.append((share, box))
    return out


def main():
    if sys.argv[1] == "profile":
        for share, box in profile(sys.argv[2]):
            print(f"{share:.5f} " + " ".join(f"{v:.4f}" for v in box))
        return
    if sys.argv[1] == "same":
        want = [[float(v) for v in line.split()] for line in open(sys.argv[2]) if line.strip()]
        have = profile(sys.argv[3])
        first, last = int(sys.argv[4]), int(sys.argv[5])
        bad = []
        for r in range(first, last + 1):
            share, box = want[r][0], want[r][1:]
            got, got_box = have[r]
            if share == 0:
                bad.append(f"row {r} was dark in the profile")
            elif not (share / 2 <= got <= share * 2):
                bad.append(f"row {r} has {got:.5f} of its pixels lit, {share:.5f} before")
            elif max(abs(a - b) for a, b in zip(box, got_box)) > 0.02:
                bad.append(f"row {r} is lit at {got_box}, at {tuple(box)} before")
        if bad:
            print("FAIL: " + "; ".join(bad))
            sys.exit(1)
        print(f"rows {first} to {last} are lit where they were")
        return
    raise SystemExit(f"unknown command {sys.argv[1]}")


main()
