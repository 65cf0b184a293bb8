"""The board pictures of the Connections view ("box" folder): each board's face, drawn over
the face rectangle of the face geometry (6.5 x 3.75 inches, here in hundredths of an inch)
with a pad at every pin point of its table, and the small plug pictures drawn at the pins
of assigned devices."""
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
    ("boxmb", "#2a2e33", "#101214"),
    ("boxrobobit", "#1d5fa8", "#0e2f55"),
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
    [(f"boxmb_{k}", plug(v)) for k, v in STYLE_ICONS.items()]
    + [(f"boxmbds_{k}", plug(v)) for k, v in STYLE_ICONS.items()]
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
