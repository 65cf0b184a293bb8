"""The board pictures of the Connections view ("box" folder): each add-on board's face, drawn
over the face rectangle of the face geometry (6.5 x 3.75 inches, here in hundredths of an
inch) with a pad at every pin point of its table, and the small plug pictures drawn at the
pins of assigned devices; the micro:bit alone, drawn over its own diagram's layout."""
import pictures as pic
from svgkit import Pic

INK = "#202020"
GOLD = "#d8b040"
WHITE = "#ffffff"

FACE_W, FACE_H = 650, 375

# Pin points of the face geometry table: port name, x1, y1 (inches).
PINS = [("0", 0.39, 2.7), ("1", 0.39, 1.85), ("8", 0.39, 1.6), ("12", 0.39, 1.2), ("2", 0.39, 0.9),
        ("13", 2.15, 2.47), ("14", 2.15, 2.37), ("15", 2.15, 2.27), ("16", 2.15, 2.17), ("19", 2.15, 1.43),
        ("20", 2.15, 1.33), ("3", 3.88, 2.75), ("4", 3.88, 2.21), ("6", 3.88, 2.01), ("7", 3.88, 1.91),
        ("9", 3.88, 1.27), ("10", 3.88, 1.17), ("A", 5.95, 3.1), ("B", 5.95, 1.84)]

# Face pictures: name, board colour, strip colour, title drawn as a band of blocks.
FACES = [
    ("boxmbds", "#1f6f3a", "#0f3a1e"),
    ("boxsscb", "#7a2a8a", "#3c1545"),
    ("boxgvs", "#b05a10", "#5a2e08"),
    ("boxmotordriver", "#2a7a7a", "#123c3c"),
    ("boxservolite", "#303030", "#101010"),
]


def face(board, strip):
    def draw(p):
        p.rect(4, 4, FACE_W - 8, FACE_H - 8, board, INK, 4, rx=18)
        # Columns of the connector: one strip behind each column of pins.
        for x in (0.39, 2.15, 3.88):
            p.rect(x * 100 - 16, 70, 32, 240, strip, INK, 1.5, rx=6)
        p.rect(5.95 * 100 - 22, 150, 44, 200, strip, INK, 1.5, rx=6)
        for name, x, y in PINS:
            cx, cy = x * 100, y * 100
            if name in ("A", "B"):
                p.circle(cx, cy, 14, "#404040", GOLD, 3)
            else:
                p.rect(cx - 9, cy - 4, 18, 8, GOLD, INK, 1)
        # The micro:bit's display and logo, the same on every board that carries it.
        heart = ["01010", "11111", "11111", "01110", "00100"]
        for r in range(5):
            for c in range(5):
                p.rect(470 + c * 22, 40 + r * 20, 10, 12, "#e03020" if heart[r][c] == "1" else "#502020")
        p.circle(525, 340, 10, GOLD, INK, 1)
    return draw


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
            p.rect(x0 + w * 0.5 - 30 + c * 13, 8 + r * 9, 6, 5, "#e03020" if (r + c) % 2 == 0 else "#502020")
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


# The Robo:Bit: a face area of 540 x 360 whose board stands at its right edge, the micro:bit's
# edge sockets in a column and the two motor sockets above and below them, where the page
# draws the socket markers; the device rows stand at the left.
ROBOBIT_W, ROBOBIT_H = 540, 360
ROBOBIT_EDGE_ROWS = [0, 21.433, 42.866, 64.299, 85.732, 107.165, 128.598]


def robobit_face(p):
    p.rect(414, 4, 122, 352, "#1d5fa8", INK, 3, rx=14)
    # The wheels beside the board.
    for y in (20, 270):
        p.rect(496, y, 36, 70, "#202020", INK, 2, rx=8)
        for k in range(5):
            p.line(500, y + 10 + k * 12, 528, y + 10 + k * 12, "#505050", 3)
    # The motor sockets.
    for top in (17.8, 278.5):
        p.rect(422, top - 2, 46, 68, "#0e2f55", INK, 1.5, rx=4)
    # The micro:bit's edge sockets, one contact at each socket's row.
    p.rect(428, 100, 60, 164, "#0e2f55", INK, 1.5, rx=5)
    for shift in ROBOBIT_EDGE_ROWS:
        p.rect(436, 107.3 + shift, 44, 13.5, GOLD, INK, 1)


def microbit_plug(fraction):
    """A plug picture over a whole device column: the lead's plug where the wire arrives at
    the column's top, leaving the device's face below it to show."""
    def draw(p):
        x = MB_COLUMN_W * fraction
        p.rect(x - 16, 1, 32, 26, "#303030", INK, 1.5, rx=3)
        p.rect(x - 9, 27, 18, 12, "#a02020", INK, 1)
    return draw


def plug(icon):
    """A plug picture: a device's own picture on a small white tile."""
    def draw(p):
        p.rect(2, 2, 60, 60, WHITE, INK, 3, rx=8)
        sub = Pic(64, 64)
        icon(sub)
        p.defs.extend(sub.defs)
        p.raw(f'<g transform="translate(8,8) scale(0.75,0.75)">{"".join(sub.items)}</g>')
    return draw


def connector(pins):
    def draw(p):
        p.rect(4, 16, 56, 32, "#303030", INK, 2.5, rx=4)
        for i in range(pins):
            x = 12 + i * (40 / max(1, pins - 1))
            p.circle(x, 32, 4, GOLD, INK, 1)
    return draw


def lead(p):
    p.polyline([(6, 58), (20, 40), (34, 44), (50, 20)], "#a02020", 5)
    p.polyline([(10, 58), (24, 42), (38, 46), (54, 22)], "#202020", 5)
    p.rect(44, 6, 16, 16, "#303030", INK, 2)


def part(name):
    """A breadboard part from Fritzing's parts, as the Connections view shows real parts."""
    def draw(p):
        pic.place_clipart(p, name, 4, 4, 56, 56)
    return draw


STYLE_ICONS = {
    "button": pic.push_button(True), "switch": part("fritzing_switch.svg"), "motor": part("fritzing_motor.svg"),
    "led": part("fritzing_led.svg"), "temp": part("fritzing_tmp36.svg"), "pot": part("fritzing_pot.svg"),
    "touch": pic.board_button(True),
}

PLUGS = (
    [(f"boxmbds_{k}", plug(v)) for k, v in STYLE_ICONS.items()]
    + [(f"boxgvs_{k}", plug(v)) for k, v in STYLE_ICONS.items()]
    + [("boxmbds_plug", connector(3)), ("boxmbds_plug2", connector(2)),
       ("boxsscb_motor", plug(part("fritzing_motor.svg"))), ("boxsscb_motor2", plug(pic.motor(2))),
       ("boxrobobit_plug", connector(3)), ("boxmotordriver_plug", connector(2)),
       ("boxmotordriver_pins", connector(4)), ("boxservolite_plug", connector(3)), ("boxservolite_lead", lead)]
)


def write(w):
    for name, board, strip in FACES:
        p = Pic(FACE_W, FACE_H)
        face(board, strip)(p)
        w.picture(f"box/{name}.svg", p.svg())
    for name, draw in PLUGS:
        w.picture(f"box/{name}.svg", pic.render(draw))
    p = Pic(ROBOBIT_W, ROBOBIT_H)
    robobit_face(p)
    w.picture("box/boxrobobit.svg", p.svg())
    # The micro:bit alone has a layout of its own.
    p = Pic(MB_W, MB_H)
    microbit_face(p)
    w.picture("box/boxmb.svg", p.svg())
    for k, fraction in MB_PLUG_X.items():
        w.picture(f"box/boxmb_{k}.svg", pic.render(microbit_plug(fraction), MB_COLUMN_W, MB_COLUMN_H))
