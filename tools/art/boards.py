"""The board pictures of the Connections view ("box" folder). Each board's picture is drawn
over its page's face area, its sockets where the page draws the wires to them and their
markers, and stays clear where the page puts its device rows or columns and page arrows;
each plug picture is drawn over a whole device row or column, showing the real part and its
lead beside the place where the device's own picture stands, and leaving that place clear."""
import pictures as pic
from svgkit import Pic

INK = "#202020"
GOLD = "#d8b040"
WHITE = "#ffffff"

# The micro:bit alone: its diagram is laid out in units of 96 over a face area 6 x 4 units,
# with the micro:bit edge-on in a strip along the top and its devices in columns below.
MB_U = 96
MB_W, MB_H = 6 * MB_U, 4 * MB_U
MB_STRIP_X, MB_STRIP_W, MB_STRIP_H = 6 * MB_U - 5.396 * MB_U, 5.396 * MB_U, 1.079 * MB_U
# Where each pin 0-22 meets the strip's bottom edge, as a fraction of the strip's width.
MB_PIN_X = [0.0854, 0.2805, 0.5, 0.0244, 0.1488, 0.1707, 0.1939, 0.2171, 0.3463, 0.3695, 0.3902,
            0.4146, 0.4354, 0.5646, 0.5854, 0.6098, 0.6317, 0.8049, 0.8293, 0.6585, 0.7805,
            0.8537, 0.9756]
# Where the wire of a device column arrives at its top, by plug picture: the pin style's
# first fraction.
MB_PLUG_X = {"button": 0.1914, "switch": 0.1914, "led": 0.1914, "pot": 0.1914, "touch": 0.1914,
             "motor": 0.5144, "temp": 0.8126}
MB_COLUMN_W, MB_COLUMN_H = 1.39 * MB_U, 2.22 * MB_U


def microbit_face(p):
    """The micro:bit seen from the front along the top of the face area, its edge connector's
    pads on the strip's bottom edge where the wires rise into them; the rest of the face
    area stays clear for the device columns."""
    x0, w, h = MB_STRIP_X, MB_STRIP_W, MB_STRIP_H
    p.rect(x0 + 1, 1, w - 2, h - 2, "#2a2e33", INK, 2, rx=10)
    # The display and the two buttons.
    for r in range(5):
        for c in range(5):
            p.rect(x0 + w * 0.5 - 30 + c * 13, 6 + r * 8, 6, 5, "#e03020" if (r + c) % 2 == 0 else "#502020")
    for f in (0.12, 0.88):
        p.rect(x0 + w * f - 11, 14, 22, 22, "#101214", INK, 1.5, rx=3)
        p.circle(x0 + w * f, 25, 7, "#404040", INK, 1)
    pad_top = h * 0.62
    for pin, f in enumerate(MB_PIN_X):
        cx = x0 + w * f
        if pin <= 2:
            p.rect(cx - 17, pad_top - 8, 34, h - pad_top + 7, GOLD, INK, 1, rx=4)
            p.circle(cx, pad_top + 4, 6, "#2a2e33", INK, 1)
        else:
            p.rect(cx - 3.5, pad_top, 7, h - pad_top - 1, GOLD, INK, 0.75)
    # The 3V and GND rings between the fingers.
    for f in (0.7195, 0.915):
        cx = x0 + w * f
        p.rect(cx - 16, pad_top - 8, 32, h - pad_top + 7, GOLD, INK, 1, rx=4)
        p.circle(cx, pad_top + 4, 6, "#2a2e33", INK, 1)
    # Each ring's name printed on the board just above it, as on the real micro:bit.
    rings = [(MB_PIN_X[pin], str(pin)) for pin in range(3)] + [(0.7195, "3V"), (0.915, "GND")]
    for f, name in rings:
        pad_name(p, x0 + w * f, pad_top - 10, name)


# Strokes of the letters the pads and sockets are named with, in a cell 6 wide and 10 high,
# the small letters from 4 down (the pictures' SVG reader draws shapes, not text). A name's
# strokes reach its cells' outer edges, so its ink is as wide as the name.
PAD_GLYPHS = {
    "0": [[(0, 0), (6, 0), (6, 10), (0, 10), (0, 0)]],
    "1": [[(1, 2), (3.5, 0), (3.5, 10)], [(0, 10), (6, 10)]],
    "2": [[(0, 1.5), (1.5, 0), (4.5, 0), (6, 1.5), (6, 4), (0, 10), (6, 10)]],
    "3": [[(0, 0), (6, 0), (3, 4.5), (6, 7), (4.5, 10), (0, 10)]],
    "4": [[(4.5, 10), (4.5, 0), (0, 7), (6, 7)]],
    "5": [[(6, 0), (0.5, 0), (0, 4.5), (4.5, 4.5), (6, 6), (6, 8.5), (4.5, 10), (0, 10)]],
    "6": [[(5, 0), (1.5, 0), (0, 2), (0, 10), (6, 10), (6, 5), (0, 5)]],
    "7": [[(0, 0), (6, 0), (2, 10)]],
    "8": [[(1, 0), (5, 0), (6, 1), (6, 3.8), (5, 4.8), (1, 4.8), (0, 3.8), (0, 1), (1, 0)],
          [(1, 4.8), (0, 6), (0, 9), (1, 10), (5, 10), (6, 9), (6, 6), (5, 4.8)]],
    "9": [[(6, 5), (0, 5), (0, 0), (6, 0), (6, 8), (4, 10), (1, 10)]],
    "A": [[(0, 10), (3, 0), (6, 10)], [(1, 6.7), (5, 6.7)]],
    "B": [[(0, 5), (4.5, 5), (6, 3.5), (6, 1.5), (4.5, 0), (0, 0), (0, 10), (4.5, 10), (6, 8.5), (6, 6.5),
           (4.5, 5)]],
    "D": [[(0, 0), (4, 0), (6, 2.5), (6, 7.5), (4, 10), (0, 10), (0, 0)]],
    "G": [[(6, 1.5), (4.5, 0), (0, 0), (0, 10), (6, 10), (6, 5), (3, 5)]],
    "M": [[(0, 10), (0, 0), (3, 6), (6, 0), (6, 10)]],
    "N": [[(0, 10), (0, 0), (6, 10), (6, 0)]],
    "S": [[(6, 1), (5, 0), (1, 0), (0, 1), (0, 4), (1, 5), (5, 5), (6, 6), (6, 9), (5, 10), (1, 10), (0, 9)]],
    "V": [[(0, 0), (3, 10), (6, 0)]],
    "e": [[(0, 7), (6, 7), (6, 5), (5, 4), (1, 4), (0, 5), (0, 9), (1, 10), (5.5, 10)]],
    "o": [[(1, 4), (5, 4), (6, 5), (6, 9), (5, 10), (1, 10), (0, 9), (0, 5), (1, 4)]],
    "r": [[(1, 10), (1, 4)], [(1, 6.5), (3, 4), (6, 4)]],
    "t": [[(2.5, 1), (2.5, 9), (3.5, 10), (5.5, 10)], [(0.5, 4), (5.5, 4)]],
    "v": [[(0, 4), (3, 10), (6, 4)]],
    " ": [],
}


def pad_name(p, cx, baseline, name, height=9.0, colour=WHITE):
    """The name centred on cx with its foot on the baseline, in strokes."""
    k = height / 10
    advance = 8 * k
    x = cx - (len(name) * advance - 2 * k) / 2
    for letter in name:
        for stroke in PAD_GLYPHS[letter]:
            p.polyline([(x + sx * k, baseline - height + sy * k) for sx, sy in stroke], colour, 1.6)
        x += advance


def name_at(p, cx, cy, name, height=9.0):
    """The name centred on (cx, cy)."""
    pad_name(p, cx, cy + height / 2, name, height)


# The Robo:Bit: a face area of 540 x 360 whose board stands at its right edge, the micro:bit's
# edge sockets in a column and the two motor sockets above and below them, where the page
# draws the socket markers; the device rows stand at the left.
ROBOBIT_W, ROBOBIT_H = 540, 360
ROBOBIT_EDGE_ROWS = [0, 21.433, 42.866, 64.299, 85.732, 107.165, 128.598]
# The pins of those rows: 2, 13, 14, 5 or button A, 11 or button B, 15, 16.
ROBOBIT_EDGE_NAMES = ["2", "13", "14", "A", "B", "15", "16"]


def robobit_face(p):
    p.rect(414, 4, 122, 352, "#1d5fa8", INK, 3, rx=14)
    # The wheels beside the board.
    for y in (20, 270):
        p.rect(496, y, 36, 70, "#202020", INK, 2, rx=8)
        for k in range(5):
            p.line(500, y + 10 + k * 12, 528, y + 10 + k * 12, "#505050", 3)
    # The motor sockets, "Motor B" at the top and "Motor A" at the bottom, their names on the
    # side facing the edge sockets.
    for top, name, label_y in ((17.8, "Motor B", 90.5), (278.5, "Motor A", 269.5)):
        p.rect(422, top - 2, 46, 68, "#0e2f55", INK, 1.5, rx=4)
        p.rect(436, top + 24, 17, 16, GOLD, INK, 1)
        name_at(p, 444.4, label_y, name, 8)
    # The micro:bit's edge sockets, one contact at each socket's row, its name beside it.
    p.rect(428, 100, 82, 164, "#0e2f55", INK, 1.5, rx=5)
    for shift, name in zip(ROBOBIT_EDGE_ROWS, ROBOBIT_EDGE_NAMES):
        p.rect(436, 107.3 + shift, 44, 13.5, GOLD, INK, 1)
        name_at(p, 497, 114.054 + shift, name)


def microbit_plug(fraction):
    """A plug picture over a whole device column: the lead's plug where the wire arrives at
    the column's top, leaving the device's face below it to show."""
    def draw(p):
        x = MB_COLUMN_W * fraction
        p.rect(x - 16, 1, 32, 26, "#303030", INK, 1.5, rx=3)
        p.rect(x - 9, 27, 18, 12, "#a02020", INK, 1)
    return draw


def place(p, icon, x, y, size):
    """Draws a 64 x 64 picture of ours into the square (x, y, size)."""
    sub = Pic(64, 64)
    icon(sub)
    p.defs.extend(sub.defs)
    p.raw(f'<g transform="translate({pic.fmt(x)},{pic.fmt(y)}) scale({pic.fmt(size / 64)})">{"".join(sub.items)}</g>')


def part(name):
    """A breadboard part from Fritzing's parts, as the Connections view shows real parts."""
    def draw(p):
        pic.place_clipart(p, name, 4, 4, 56, 56)
    return draw


# The real part that each pin style's plug picture shows. The pictures keep the names the
# faces load them by: "button" is the style of the on-off outputs (lamps, buzzers, bells),
# "switch" that of the on-off inputs.
STYLE_ICONS = {
    "button": pic.lamp(False), "switch": part("fritzing_switch.svg"), "motor": part("fritzing_motor.svg"),
    "led": part("fritzing_led.svg"), "temp": part("fritzing_tmp36.svg"), "pot": part("fritzing_pot.svg"),
    "touch": pic.board_button(True),
}

LEAD = "#303030"


def header(p, x, y, pins, pitch, horizontal=True, body="#303030"):
    """A row of socket contacts centred on (x, y)."""
    n = (pins - 1) * pitch
    if horizontal:
        p.rect(x - n / 2 - pitch / 2 - 2, y - pitch / 2 - 2, n + pitch + 4, pitch + 4, body, INK, 1, rx=2)
        for i in range(pins):
            p.circle(x - n / 2 + i * pitch, y, pitch * 0.28, GOLD, INK, 0.75)
    else:
        p.rect(x - pitch / 2 - 2, y - n / 2 - pitch / 2 - 2, pitch + 4, n + pitch + 4, body, INK, 1, rx=2)
        for i in range(pins):
            p.circle(x, y - n / 2 + i * pitch, pitch * 0.28, GOLD, INK, 0.75)


def plain_board(p, x, y, w, h, colour, holes=((0, 0), (1, 0), (0, 1), (1, 1))):
    """A board with mounting holes at the given corners (0 left or top, 1 right or bottom)."""
    p.rect(x, y, w, h, colour, INK, 3, rx=12)
    for fx, fy in holes:
        p.circle(x + 12 + fx * (w - 24), y + 12 + fy * (h - 24), 5, WHITE, INK, 1)


def edge_slot(p, x, y, w, h):
    """The slot the micro:bit stands in, its edge showing along the slot."""
    p.rect(x, y, w, h, "#151515", INK, 1.5, rx=3)
    p.rect(x + 8, y - 26, w - 16, 26, "#2a2e33", INK, 1.5, rx=3)
    for i in range(24):
        p.rect(x + 12 + i * (w - 24) / 24, y - 10, (w - 24) / 24 - 2, 10, GOLD)


# The ScienceScope Breakout and Control boards: a face area of 6 by 4 units of 96, the device
# rows at the left, the page arrows at the top right; the pin points as fractions of the face,
# x from the left and y from the bottom.
SS_U = 96
SS_W, SS_H = 6 * SS_U, 4 * SS_U
BREAKOUT_COLUMNS = [("0", "1", "2"), ("3", "4", "10"), ("13", "14", "15"), ("16", "19", "20")]
BREAKOUT_PINS = {name: (x, y) for x, names in zip((0.6762, 0.7674, 0.8594, 0.9514), BREAKOUT_COLUMNS)
                 for y, name in zip((0.6536, 0.5104, 0.3711), names)}
CONTROL_PINS = {"0": (0.6566, 0.3271), "1": (0.6566, 0.5578), "2": (0.6566, 0.7705), "8": (0.9524, 0.3271),
                "12": (0.7178, 0.1185), "13": (0.9524, 0.5578), "14": (0.9524, 0.7705), "16": (0.8901, 0.1185)}


def ss_point(fx, fy):
    return fx * SS_W, (1 - fy) * SS_H


def ss_socket(p, name, fx, fy):
    """A three-pin socket (signal, power, ground) at the pin point, the signal pin on it, the
    pin's name printed above it."""
    x, y = ss_point(fx, fy)
    header(p, x, y, 3, 10, body="#101010")
    p.circle(x, y, 3.5, GOLD, INK, 1)
    name_at(p, x, y - 15, name)


def breakout_face(p):
    plain_board(p, 352, 64, 220, 316, "#1f6f3a")
    for name, (fx, fy) in BREAKOUT_PINS.items():
        ss_socket(p, name, fx, fy)
    edge_slot(p, 372, 320, 180, 26)


def control_face(p):
    plain_board(p, 344, 44, 228, 336, "#7a2a8a")
    for name, (fx, fy) in CONTROL_PINS.items():
        ss_socket(p, name, fx, fy)
    # The motor driver chip between the sockets.
    p.rect(430, 120, 60, 100, "#202020", INK, 1.5, rx=3)
    for i in range(6):
        p.line(424, 130 + i * 16, 430, 130 + i * 16, "#b0b0b0", 2)
        p.line(490, 130 + i * 16, 496, 130 + i * 16, "#b0b0b0", 2)
    # The micro:bit's slot between the sockets of pins 0 and 8.
    edge_slot(p, 404, 262, 114, 22)


# The GVS board: a strip along the top of a 576 x 384 face, a socket for each pin 0-16 where
# the page marks it, the device columns below and the page arrows at the top left.
GVS_W, GVS_H = 576, 384


def gvs_face(p):
    plain_board(p, 90, 2, 400, 98, "#b05a10", holes=((0, 1), (1, 1)))
    for pin in range(17):
        # Signal, power and ground in a column, the signal under the page's marker, the wire
        # passing at the column's right; the pin's number below.
        x = 111 + 22 * pin
        p.rect(x - 9, 6, 18, 54, "#101010", INK, 1, rx=2)
        for k, colour in enumerate(("#e0e0e0", "#e03020", "#202020")):
            p.circle(x, 16 + k * 17, 4, GOLD, colour, 1.5)
        name_at(p, x, 69, str(pin), 8)
    p.rect(140, 80, 300, 16, "#5a2e08", INK, 1, rx=4)


# The Kitronik buggies and the Servo:Lite: a 540 x 360 face whose board picture is the strip
# (0, 0)-(w, 80) at its top, the device columns along the bottom.
KTK_W, KTK_H = 540, 360
# The buggy's own sockets: the two motors, the two line sensors and the buttons' pins.
KTK_BUILT_IN = [(40, "Motor 1"), (112, "Motor 2"), (184, "1"), (256, "2"), (328, "A"), (400, "B")]
# The edge connector's contacts, by the names of their pins (codes 17 and 18 are named "19" and "20").
KTK_EDGE = [(39, "20"), (59, "19"), (99, "16"), (119, "15"), (139, "14"), (159, "13"), (179, "2"), (199, "12"),
            (219, "11"), (239, "10"), (259, "9"), (279, "8"), (299, "1"), (319, "7"), (339, "6"), (359, "5"),
            (379, "4"), (399, "0"), (419, "3")]
# The servo sockets' left edges and names.
SERVOLITE = [(54, "Servo 2"), (174, "Servo 1"), (294, "Servo 3")]


def buggy_face(p):
    """The buggy's own sockets: the two motors, the two line sensors and the two other
    built-in devices, each in the page's marker with its contacts at the middle and its name
    above."""
    p.rect(2, 2, 436, 76, "#2a7a7a", INK, 3, rx=10)
    for x, name in KTK_BUILT_IN:
        p.rect(x - 30, 37, 61, 37, "#123c3c", INK, 1.5, rx=4)
        p.rect(x - 12, 48, 25, 15, GOLD, INK, 1, rx=2)
        name_at(p, x + 0.5, 28, name)
    # The wheels at either end and the micro:bit's slot between them.
    for x in (6, 406):
        p.rect(x, 4, 28, 15, "#202020", INK, 1.5, rx=4)
    p.rect(120, 6, 200, 12, "#151515", INK, 1, rx=2)
    for i in range(20):
        p.rect(124 + i * 9.6, 9, 6, 6, GOLD)


def buggy_pins_face(p):
    """The buggy's edge connector: a contact for every pin where the page marks it, its name
    above."""
    p.rect(2, 2, 436, 76, "#2a7a7a", INK, 3, rx=10)
    p.rect(24, 14, 410, 54, "#151515", INK, 1.5, rx=3)
    for x, name in KTK_EDGE:
        p.rect(x - 6, 33, 13, 28, GOLD, INK, 0.75)
        name_at(p, x + 0.5, 23, name, 8)


def servolite_face(p):
    p.rect(2, 2, 381, 76, "#303030", INK, 3, rx=10)
    for x, name in SERVOLITE:
        # A three-pin servo header where the page draws the lead, its name above.
        p.rect(x, 26.5, 43, 56, "#151515", INK, 1.5, rx=3)
        for k in range(3):
            p.circle(x + 21.5, 38.5 + k * 16, 4, GOLD, INK, 1)
        name_at(p, x + 21.5, 15, name)
    p.rect(348, 24, 28, 46, "#101010", INK, 1.5, rx=3)


# Plug pictures ---------------------------------------------------------------------------

# ScienceScope Breakout and Control rows: 281 x 91, the device's place (71, 25.5)-(167, 73.5),
# the wire leaving at the right edge at a height set by the pin style.
SS_ROW_W, SS_ROW_H = 281, 91
SS_EXIT_HIGH, SS_EXIT_MIDDLE, SS_EXIT_LOW = 91 - 69, 91 - 42.5, 91 - 13.7


# Parts whose legs reach below their pictures are drawn smaller, so that the legs stay in
# their own row or off the device's place.
ROW_ICON_SIZE = {"led": 40, "temp": 56}
GVS_ICON_SIZE = {"led": 36, "temp": 52}


def row_plug(icon, exits, size=66):
    """The part beside the device's place, its lead going to the row's right edge at each
    exit."""
    def draw(p):
        place(p, icon, 178 + (66 - size) / 2, 12, size)
        for y in exits:
            p.polyline([(244, 45), (262, 45), (268, y), (279, y)], LEAD, 3)
            p.rect(272, y - 4, 8, 8, "#101010", INK, 0.75)
    return draw


# GVS columns: 130 x 200, the device's place (20, 82)-(116, 130), the wire leaving the top at
# x 25 (pin styles 2 at 68 and 4 at 108).
GVS_COLUMN_W, GVS_COLUMN_H = 130, 200


def gvs_plug(icon, exit_x, size=68):
    def draw(p):
        place(p, icon, 34 + (68 - size) / 2, 8, size)
        p.polyline([(exit_x, 0), (exit_x, 4), (68, 4), (68, 10)], LEAD, 3)
        p.rect(exit_x - 4, 0, 8, 7, "#101010", INK, 0.75)
    return draw


# Kitronik columns: 120 x 120, the device's place (10, 65)-(100, 110), the wire leaving the
# top at x 55.
KTK_COLUMN = 120


def column_plug(pins, colours):
    """The lead's plug at the column's top, where the wire leaves, its wires running down
    to the device's place."""
    def draw(p):
        w = 8 * pins + 8
        for i, colour in enumerate(colours):
            x = 55 - 4 * (pins - 1) + 8 * i
            p.line(x, 30, x, 62, colour, 3)
        p.rect(55 - w / 2, 2, w, 28, "#202020", INK, 1.5, rx=3)
        for i in range(pins):
            p.circle(55 - 4 * (pins - 1) + 8 * i, 12, 2.5, GOLD)
    return draw


# Robo:Bit rows: 180 x 72, the device's place the left half, the wire leaving the right edge
# 14.756 above the bottom.
ROBOBIT_ROW_W, ROBOBIT_ROW_H = 180, 72


def robobit_plug(p):
    y = 72 - 14.756
    p.polyline([(96, 32), (150, 32), (150, y)], LEAD, 3)
    p.rect(140, y - 9, 38, 18, "#202020", INK, 1.5, rx=3)
    for k in range(3):
        p.circle(148 + k * 11, y, 2.5, GOLD)


def pin_mark(pins):
    """The small plug drawn on a pin point (10 units square)."""
    def draw(p):
        p.rect(4, 16, 56, 32, "#303030", INK, 2.5, rx=4)
        for i in range(pins):
            x = 12 + i * (40 / max(1, pins - 1))
            p.circle(x, 32, 4, GOLD, INK, 1)
    return draw


def servo_lead(p):
    """The servo lead plugged into a Servo:Lite socket (the marker, 43 x 60): its plug at the
    left edge, where the page's wire arrives from below (1, 55.5)."""
    for i, colour in enumerate(("#8a4a1a", "#d02020", "#f0a020")):
        p.rect(7 + i * 7, 0, 5, 34, colour)
    p.rect(1, 30, 31, 26, "#202020", INK, 1.5, rx=3)


SS_STYLE_EXITS = {"button": [SS_EXIT_HIGH], "switch": [SS_EXIT_HIGH], "motor": [SS_EXIT_MIDDLE],
                  "led": [SS_EXIT_LOW], "temp": [SS_EXIT_LOW], "pot": [SS_EXIT_LOW], "touch": [SS_EXIT_HIGH]}
GVS_STYLE_EXIT_X = {"button": 25, "switch": 25, "motor": 68, "led": 25, "temp": 108, "pot": 25, "touch": 25}

# (name, drawing, width, height)
PLUGS = (
    [(f"boxmbds_{k}", row_plug(v, SS_STYLE_EXITS[k], ROW_ICON_SIZE.get(k, 66)), SS_ROW_W, SS_ROW_H)
     for k, v in STYLE_ICONS.items()]
    + [(f"boxgvs_{k}", gvs_plug(v, GVS_STYLE_EXIT_X[k], GVS_ICON_SIZE.get(k, 68)), GVS_COLUMN_W, GVS_COLUMN_H)
       for k, v in STYLE_ICONS.items()]
    + [("boxsscb_motor", row_plug(STYLE_ICONS["motor"], [SS_EXIT_HIGH]), SS_ROW_W, SS_ROW_H),
       ("boxsscb_motor2", row_plug(pic.motor(2), [SS_EXIT_LOW, SS_EXIT_HIGH]), SS_ROW_W, SS_ROW_H),
       ("boxmbds_plug", pin_mark(3), 64, 64), ("boxmbds_plug2", pin_mark(2), 64, 64),
       ("boxrobobit_plug", robobit_plug, ROBOBIT_ROW_W, ROBOBIT_ROW_H),
       ("boxmotordriver_plug", column_plug(2, ("#d02020", "#202020")), KTK_COLUMN, KTK_COLUMN),
       ("boxservolite_plug", column_plug(3, ("#8a4a1a", "#d02020", "#f0a020")), KTK_COLUMN, KTK_COLUMN),
       ("boxservolite_lead", servo_lead, 43, 60)]
)

FACES = [
    ("boxmbds", breakout_face, SS_W, SS_H), ("boxsscb", control_face, SS_W, SS_H),
    ("boxgvs", gvs_face, GVS_W, GVS_H), ("boxmotordriver", buggy_face, KTK_W, KTK_H),
    ("boxmotordriver_pins", buggy_pins_face, KTK_W, KTK_H), ("boxservolite", servolite_face, KTK_W, KTK_H),
    ("boxrobobit", robobit_face, ROBOBIT_W, ROBOBIT_H), ("boxmb", microbit_face, MB_W, MB_H),
]


def write(w):
    for name, draw, width, height in FACES + PLUGS:
        w.picture(f"box/{name}.svg", pic.render(draw, width, height))
    for k, fraction in MB_PLUG_X.items():
        w.picture(f"box/boxmb_{k}.svg", pic.render(microbit_plug(fraction), MB_COLUMN_W, MB_COLUMN_H))
