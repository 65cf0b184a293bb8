"""The tune folder: the stave's clef, note, accidental and dot pictures, and the 22 pads of
the tune editor.

The stave draws the clef into the left 40 x 125 of a 90 x 125 box and a note picture into the
right 50 x 125; it moves the sharp, flat and dot pictures (each the whole box) up by about
4.09 pixels a step, step 0 being the G below middle C. So every picture here is drawn with
the note of step 0 at NOTE_Y and the steps above it 4.09 pixels apart."""
from svgkit import Pic

INK = "#000000"
STEP = (0.736 - 0.18) / 17 * 125  # pixels a step moves a note up
NOTE_Y = 104.0                     # centre of a step-0 note head in the box
PAIRS = "3g3a3b4c4d4e4f4g4a4b5c5d5e5f5g5a5b6cre"
SYMBOLS = "sqcmo"
LINE_STEPS = (5, 7, 9, 11, 13)     # E4 G4 B4 D5 F5


def y_of(step):
    return NOTE_Y - step * STEP


def staff(p, width):
    for s in LINE_STEPS:
        p.line(0, y_of(s), width, y_of(s), INK, 1)


def treble_clef(p):
    staff(p, 40)
    # A G clef: the spiral round the G line, the tall stroke and the tail below the staff.
    g = y_of(7)
    p.path(f"M22,{g + 4:.1f} C14,{g + 4:.1f} 14,{g - 8:.1f} 22,{g - 9:.1f} C31,{g - 10:.1f} 33,{g + 6:.1f} 24,{g + 10:.1f} "
           f"C12,{g + 14:.1f} 6,{g + 2:.1f} 12,{g - 8:.1f} C16,{g - 15:.1f} 24,{g - 22:.1f} 26,{g - 32:.1f} "
           f"C28,{g - 42:.1f} 22,{g - 46:.1f} 19,{g - 36:.1f} C17,{g - 28:.1f} 19,{g - 10:.1f} 21,{g + 18:.1f} "
           f"C22,{g + 26:.1f} 14,{g + 28:.1f} 13,{g + 22:.1f}", "none", INK, 2.2)
    p.circle(15, g + 22, 3, INK)


def head(p, x, y, hollow):
    if hollow:
        p.ellipse(x, y, 5.2, 3.8, "#ffffff", INK, 1.8)
    else:
        p.ellipse(x, y, 5.2, 3.8, INK)


def ledger_lines(p, x, step):
    for s in (3, 1):
        if step <= s:
            p.line(x - 8, y_of(s), x + 8, y_of(s), INK, 1)
    for s in (15, 17):
        if step >= s:
            p.line(x - 8, y_of(s), x + 8, y_of(s), INK, 1)


def flags(p, x, top, count, down):
    for i in range(count):
        y = top + (-i * 6 if down else i * 6)
        if down:
            p.path(f"M{x:.1f},{y:.1f} C{x + 8:.1f},{y - 4:.1f} {x + 9:.1f},{y - 10:.1f} {x + 6:.1f},{y - 14:.1f}", "none", INK, 1.8)
        else:
            p.path(f"M{x:.1f},{y:.1f} C{x + 8:.1f},{y + 4:.1f} {x + 9:.1f},{y + 10:.1f} {x + 6:.1f},{y + 14:.1f}", "none", INK, 1.8)


def note(p, symbol, step, x=22):
    y = y_of(step)
    ledger_lines(p, x, step)
    head(p, x, y, symbol in "mo")
    if symbol == "o":
        return
    up = step < 9  # stems go up below the middle line
    if up:
        p.line(x + 4.6, y - 1, x + 4.6, y - 30, INK, 1.4)
        flags(p, x + 4.6, y - 30, {"q": 1, "s": 2}.get(symbol, 0), False)
    else:
        p.line(x - 4.6, y + 1, x - 4.6, y + 30, INK, 1.4)
        flags(p, x - 4.6, y + 30, {"q": 1, "s": 2}.get(symbol, 0), True)


def rest(p, symbol, x=22):
    mid = y_of(9)
    if symbol == "o":
        p.rect(x - 6, y_of(11), 12, 4, INK)
    elif symbol == "m":
        p.rect(x - 6, y_of(9) - 4, 12, 4, INK)
    elif symbol == "c":
        p.polyline([(x - 2, mid - 14), (x + 3, mid - 7), (x - 2, mid - 1), (x + 3, mid + 5), (x - 3, mid + 4),
                    (x + 1, mid + 12)], INK, 2.5)
    else:
        count = 1 if symbol == "q" else 2
        p.line(x + 3, mid - 10, x - 3, mid + 12, INK, 1.6)
        for i in range(count):
            p.circle(x - 2 + i * 2, mid - 8 + i * 7, 2.4, INK)
            p.line(x - 2 + i * 2, mid - 8 + i * 7, x + 3 - i * 1.2, mid - 10 + i * 7, INK, 1.6)


def note_picture(symbol, pair):
    p = Pic(50, 125)
    staff(p, 50)
    if pair == "re":
        rest(p, symbol)
    else:
        note(p, symbol, PAIRS.index(pair) // 2)
    return p.svg()


def sharp(p):
    x, y = 50, NOTE_Y
    p.line(x - 2, y - 9, x - 2, y + 9, INK, 1.2)
    p.line(x + 2, y - 10, x + 2, y + 8, INK, 1.2)
    p.line(x - 5, y - 2, x + 5, y - 4, INK, 2)
    p.line(x - 5, y + 4, x + 5, y + 2, INK, 2)


def flat(p):
    x, y = 50, NOTE_Y
    p.line(x - 3, y - 14, x - 3, y + 4, INK, 1.3)
    p.path(f"M{x - 3},{y + 4} C{x + 6},{y - 1} {x + 5},{y - 7} {x - 3},{y - 3}", "none", INK, 1.8)


def dot(p):
    p.circle(72, NOTE_Y, 1.8, INK)


# The pads: a rounded key with the sign of what it adds.
def pad(sign):
    def draw(p):
        p.rect(2, 2, 44, 44, "#f4f4f4", "#606060", 2, rx=6)
        sign(p)
    return draw


LETTERS = {  # polylines on a 0..10 x 0..14 grid
    "C": [[(9, 2), (7, 0), (3, 0), (0, 3), (0, 11), (3, 14), (7, 14), (9, 12)]],
    "D": [[(0, 0), (0, 14), (6, 14), (9, 11), (9, 3), (6, 0), (0, 0)]],
    "E": [[(9, 0), (0, 0), (0, 14), (9, 14)], [(0, 7), (7, 7)]],
    "F": [[(9, 0), (0, 0), (0, 14)], [(0, 7), (7, 7)]],
    "G": [[(9, 2), (7, 0), (3, 0), (0, 3), (0, 11), (3, 14), (7, 14), (9, 12), (9, 8), (5, 8)]],
    "A": [[(0, 14), (4.5, 0), (9, 14)], [(2, 8.5), (7, 8.5)]],
    "B": [[(0, 0), (0, 14), (6, 14), (9, 11), (9, 10), (6, 7), (0, 7)], [(0, 0), (6, 0), (8, 2), (8, 5), (6, 7)]],
}


def letter(ch):
    def draw(p):
        for line in LETTERS[ch]:
            p.polyline([(14 + x * 2, 10 + y * 2) for x, y in line], "#202020", 3.5)
    return draw


def duration_sign(sixteenths):
    base = {1: "s", 2: "q", 3: "q", 4: "c", 6: "c", 8: "m", 12: "m", 16: "o"}[sixteenths]
    dotted = sixteenths in (3, 6, 12)

    def draw(p):
        y = 32
        head(p, 20, y, base in "mo")
        if base != "o":
            p.line(24.6, y - 1, 24.6, y - 22, INK, 1.6)
            flags(p, 24.6, y - 22, {"q": 1, "s": 2}.get(base, 0), False)
        if dotted:
            p.circle(31, y, 2.2, INK)
    return draw


def rest_sign(p):
    mid = 24
    p.polyline([(22, mid - 14), (28, mid - 6), (22, mid + 1), (28, mid + 8), (21, mid + 7), (26, mid + 16)], INK, 3)


def octave(up):
    def draw(p):
        if up:
            p.arrow(24, 40, 24, 8, "#2f6fd0", 4, 12)
        else:
            p.arrow(24, 8, 24, 40, "#2f6fd0", 4, 12)
    return draw


def flat_sign(p):
    p.line(19, 8, 19, 36, INK, 2.2)
    p.path("M19,36 C33,28 32,18 19,24", "none", INK, 3)


def sharp_sign(p):
    p.line(20, 8, 20, 40, INK, 2)
    p.line(28, 6, 28, 38, INK, 2)
    p.line(13, 20, 35, 16, INK, 3.5)
    p.line(13, 32, 35, 28, INK, 3.5)


def delete_sign(p):
    p.polygon([(6, 24), (16, 12), (40, 12), (40, 36), (16, 36)], "#ffe0e0", "#c02020", 2.5)
    p.line(22, 18, 34, 30, "#c02020", 3)
    p.line(34, 18, 22, 30, "#c02020", 3)


def return_sign(p):
    p.polyline([(38, 10), (38, 28), (16, 28)], "#202020", 3.5)
    p.polygon([(8, 28), (18, 20), (18, 36)], "#202020")


PADS = ([(f"pad_{ch.lower()}.svg", letter(ch)) for ch in "CDEFGAB"] + [("pad_rest.svg", rest_sign)]
        + [(f"pad_{n}.svg", duration_sign(n)) for n in (1, 2, 3, 4, 6, 8, 12, 16)]
        + [("pad_down.svg", octave(False)), ("pad_up.svg", octave(True)), ("pad_flat.svg", flat_sign),
           ("pad_sharp.svg", sharp_sign), ("pad_del.svg", delete_sign), ("pad_ret.svg", return_sign)])


def write(w):
    p = Pic(40, 125)
    treble_clef(p)
    w.picture("tune/treble clef.png", p.svg(), (40, 125))
    for name, draw in (("stave_sharp.svg", sharp), ("stave_flat.svg", flat), ("stave_dot.svg", dot)):
        p = Pic(90, 125)
        draw(p)
        w.picture(f"tune/{name}", p.svg())
    for symbol in SYMBOLS:
        for i in range(0, len(PAIRS), 2):
            pair = PAIRS[i:i + 2]
            w.picture(f"tune/{symbol}{pair}.png", note_picture(symbol, pair), (50, 125))
    for name, draw in PADS:
        p = Pic(48, 48)
        pad(draw)(p)
        w.picture(f"tune/{name}", p.svg())
