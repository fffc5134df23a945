# Checks of a window's screenshot (an xwd file) for the program's window tests.
# Usage: pixels.py SHOT CHECK [ARGS...]; exits 1 with a message when the check fails.
#   blank-corner          the top-left text cell holds no lit pixel
#   lores                 after GR:COLOR=1:PLOT 0,0:COLOR=15:HLIN 0,39 AT 39: the two cells' colours where
#                         they belong, black around them, and the prompt in the text strip
#   hires X0 X1           after HGR:HCOLOR=3:HPLOT 0,0 TO 279,159, with the picture's left and right edges as the
#                         lores check prints them: the diagonal lit, the corner off it dark, text in the strip
#   hires-colours X0 X1   after HGR and, for C = 1 to 6, HCOLOR=C lines across rows C*20 to C*20+15: each band in
#                         the colour a user sees for C (green, violet, white, black, orange, blue), black between
#   top-row               text on the top row of the screen (a slot's prompt text), little elsewhere
#   prompt-alone X0 X1    after HOME: the prompt and cursor in the top row's first two cells, nothing lit elsewhere
import struct
import sys


def load(path):
    d = open(path, "rb").read()
    h = struct.unpack(">25I", d[:100])
    hsize, width, height, bpl, ncolors = h[0], h[4], h[5], h[12], h[19]
    pix = d[hsize + ncolors * 12:]

    def at(x, y):
        o = y * bpl + x * 4
        b, g, r = pix[o], pix[o + 1], pix[o + 2]
        return r, g, b

    return width, height, at


def lit(p):
    return sum(p) > 300


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def count(at, x0, y0, x1, y1, pred=lit):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(at(x, y)))


def main():
    shot, check = sys.argv[1], sys.argv[2]
    width, height, at = load(shot)
    if (width, height) != (1024, 576):
        fail(f"window size {width}x{height}")
    # The 40-column screen: 24 text rows of 24 pixels fill the height, centred across the width.
    row = height // 24
    if check == "blank-corner":
        n = count(at, 0, 0, width // 2, row)
        if n:
            fail(f"{n} lit pixels on the top text row, where the screen is blank")
        return
    if check == "top-row":
        top = count(at, 0, 0, width, row)
        rest = count(at, 0, row, width, height)
        print(f"lit pixels: {top} on the top row, {rest} below")
        if top < 200 or rest > top:
            fail("no prompt text on the top row")
        return
    if check == "prompt-alone":
        x0, x1 = (int(v) for v in sys.argv[3:5])
        cell = (x1 - x0 + 1) // 40
        # The text starts a little left of the picture's edge.
        prompt = count(at, 0, 0, x0 + 2 * cell, row)
        rest = count(at, 0, 0, width, height) - prompt
        print(f"lit pixels: {prompt} in the prompt's cells, {rest} elsewhere")
        if prompt < 10 or rest:
            fail("not the prompt alone at the top-left")
        return
    if check == "lores":
        # The white line of row 39 gives the picture's geometry: 40 cells across, rows of height / 48.
        band = [y for y in range(height // 2, height) if count(at, 0, y, width, y + 1) > width // 2]
        if not band:
            fail("no white line across the lower half")
        top, bottom = band[0], band[-1]
        cell_h = height / 48
        if abs(top - 39 * cell_h) > 2 or abs(bottom + 1 - 40 * cell_h) > 2:
            fail(f"the line of row 39 lies at y {top}-{bottom}: the picture is not where the screen is")
        xs = [x for x in range(width) if lit(at(x, (top + bottom) // 2))]
        x0, x1 = xs[0], xs[-1]
        cell_w = (x1 - x0 + 1) / 40
        y0 = 0
        print(f"GEOMETRY {x0} {x1}")

        def centre(cx, cy):
            return at(int(x0 + cell_w * (cx + 0.5)), int(y0 + cell_h * (cy + 0.5)))

        r, g, b = centre(0, 0)
        print(f"cell (0,0) is {r},{g},{b}")
        if not (r > 150 and g < 100 and r > b):
            fail(f"cell (0,0) is {r},{g},{b}, not the lo-res colour 1")
        for cx, cy in ((1, 0), (0, 1), (1, 1), (20, 20), (39, 38)):
            if sum(centre(cx, cy)) > 60:
                fail(f"cell ({cx},{cy}) is {centre(cx, cy)}, not black")
        for cx in range(40):
            if min(centre(cx, 39)) < 200:
                fail(f"cell ({cx},39) is {centre(cx, 39)}, not white")
        # The prompt on the last text row.
        if count(at, x0 - 12, height - row, x0 + 2 * int(cell_w), height) < 10:
            fail("no prompt in the text strip")
        return
    if check == "hires":
        x0, x1 = (int(v) for v in sys.argv[3:5])
        y0 = 0
        sx = (x1 - x0 + 1) / 280
        sy = height / 192
        for t in (0.05, 0.25, 0.5, 0.75, 0.95):
            hx, hy = t * 279, t * 159
            px, py = int(x0 + sx * (hx + 0.5)), int(y0 + sy * (hy + 0.5))
            if count(at, px - 4, py - 4, px + 5, py + 5) == 0:
                fail(f"the diagonal is dark near ({hx:.0f},{hy:.0f}), window ({px},{py})")
        if count(at, int(x0 + sx * 200), int(y0 + sy * 10), int(x0 + sx * 270), int(y0 + sy * 60)) > 0:
            fail("lit pixels far off the diagonal")
        if count(at, x0, height - 4 * row, x1, height) < 200:
            fail("no text in the four-line strip")
        return
    if check == "hires-colours":
        x0, x1 = (int(v) for v in sys.argv[3:5])
        sx = (x1 - x0 + 1) / 280
        sy = height / 192

        def band(hy):
            # The mean of points across the row: a colour's dots alternate with its neighbours' at the pixel scale.
            ps = [at(int(x0 + sx * (hx + 0.5)), int(sy * (hy + 0.5))) for hx in range(14, 266, 6)]
            return tuple(sum(p[i] for p in ps) // len(ps) for i in range(3))

        looks = {
            1: ("green", lambda r, g, b: g > 150 and r < 100 and b < 100),
            2: ("violet", lambda r, g, b: r > 150 and b > 150 and g < 100),
            3: ("white", lambda r, g, b: min(r, g, b) > 180),
            4: ("black", lambda r, g, b: r + g + b < 60),
            5: ("orange", lambda r, g, b: r > 180 and 40 < g < 160 and b < 60),
            6: ("blue", lambda r, g, b: b > 180 and r < 100 and b > g),
        }
        for c, (name, looks_so) in looks.items():
            colour = band(c * 20 + 8)
            print(f"HCOLOR={c} shows {colour[0]},{colour[1]},{colour[2]}")
            if not looks_so(*colour):
                fail(f"the band of HCOLOR={c} is {colour}, not {name}")
            if sum(band(c * 20 + 18)) > 60:
                fail(f"the gap below the band of HCOLOR={c} is {band(c * 20 + 18)}, not black")
        return
    fail(f"unknown check {check}")


main()
