"""The scene pictures of the program's devices, sensors and modules, one drawing per
resource file name. A device that animates gets one picture per frame."""
import math
import os
import re

from svgkit import Pic, arc_points, circle_path, fmt, rotate

ART = os.path.join(os.path.dirname(__file__), "..", "..", "data", "art")

INK = "#202020"
STEEL = "#8c96a0"
LIGHT_STEEL = "#c8d0d8"
DARK = "#404850"
YELLOW = "#ffd21e"
ORANGE = "#ff8c1a"
RED = "#e0301e"
GREEN = "#2ea043"
BLUE = "#2f6fd0"
PALE_BLUE = "#cfe3ff"
WOOD = "#c08a4a"
OFF_GREY = "#9a9a9a"
BOARD_GREEN = "#1f6f3a"
WHITE = "#ffffff"


def clipart_box(name):
    """The viewBox (x, y, width, height) of a committed clip-art file."""
    text = open(os.path.join(ART, name), encoding="utf-8").read()
    return tuple(float(v) for v in re.search(r'viewBox="([^"]*)"', text).group(1).replace(",", " ").split())


def place_clipart(p, name, x, y, w, h):
    """Draws a clip-art file fitted, keeping its shape, into the box (x, y, w, h)."""
    defs, body = clipart(name)
    bx, by, bw, bh = clipart_box(name)
    s = min(w / bw, h / bh)
    ox, oy = x + (w - bw * s) / 2 - bx * s, y + (h - bh * s) / 2 - by * s
    p.defs.append(defs)
    p.raw(f'<g transform="translate({fmt(ox)},{fmt(oy)}) scale({fmt(s)},{fmt(s)})">{body}</g>')


def clipart(name):
    """The defs and body of a committed clip-art file, to be placed with a transform."""
    text = open(os.path.join(ART, name), encoding="utf-8").read()
    defs = re.search(r"<defs[^>]*>(.*?)</defs>", text, re.S)
    body = text[text.index("</defs>") + 7 if defs else text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    return (defs.group(1) if defs else ""), body


# Modules: a rounded box with the module's sign --------------------------------------

def module_box(p, colour="#f4f0e0"):
    p.rect(4, 10, 56, 44, colour, INK, 2.5, rx=6)


def m_null(p):
    module_box(p)


def m_simple(p):
    module_box(p)
    p.arrow(14, 32, 50, 32, INK, 4)


def m_signal(p):
    module_box(p)
    p.polyline([(10, 42), (22, 42), (22, 22), (42, 22), (42, 42), (54, 42)], BLUE, 4)


def m_pulse(p):
    module_box(p)
    p.polyline([(8, 42), (14, 42), (14, 22), (22, 22), (22, 42), (30, 42), (30, 22), (38, 22), (38, 42),
                (46, 42), (46, 22), (54, 22), (54, 42), (57, 42)], BLUE, 3)


def m_call(p):
    module_box(p)
    p.rect(12, 20, 16, 24, WHITE, INK, 2)
    p.curved_arrow(36, 32, 10, 200, 520 - 180, RED, 3)
    p.arrow(28, 32, 48, 32, INK, 3)


def m_reset(p):
    module_box(p)
    p.curved_arrow(32, 32, 13, -60, 240, RED, 4)


def m_pause(p):
    module_box(p)
    p.rect(20, 20, 8, 24, INK)
    p.rect(36, 20, 8, 24, INK)


def m_repeat(p):
    module_box(p)
    p.curved_arrow(32, 32, 13, 20, 180, GREEN, 4)
    p.curved_arrow(32, 32, 13, 200, 360, GREEN, 4)


def stopwatch(p, cx=32, cy=34, r=16, hand=45):
    p.rect(cx - 4, cy - r - 7, 8, 5, DARK)
    p.circle(cx, cy, r, WHITE, INK, 3)
    for i in range(12):
        x1, y1 = rotate(cx, cy - r + 2, cx, cy, i * 30)
        x2, y2 = rotate(cx, cy - r + 5, cx, cy, i * 30)
        p.line(x1, y1, x2, y2, INK, 1.5)
    x, y = rotate(cx, cy - r + 4, cx, cy, hand)
    p.line(cx, cy, x, y, RED, 2.5)
    p.circle(cx, cy, 2, INK)


def m_timer(p):
    module_box(p)
    stopwatch(p, 32, 34, 14)


SEGMENTS = {  # seven segments a-g of each digit
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg",
    "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def digit(p, ch, x, y, w, h, colour, t=None):
    t = t or max(1.5, w / 5)
    segs = {"a": (x, y, w, t), "d": (x, y + h - t, w, t), "g": (x, y + (h - t) / 2, w, t),
            "f": (x, y, t, h / 2), "b": (x + w - t, y, t, h / 2), "e": (x, y + h / 2, t, h / 2),
            "c": (x + w - t, y + h / 2, t, h / 2)}
    for s in SEGMENTS[ch]:
        sx, sy, sw, sh = segs[s]
        p.rect(sx, sy, sw, sh, colour)


def m_counter(p):
    module_box(p)
    p.rect(10, 18, 44, 28, "#102010", INK, 2)
    for i, ch in enumerate("123"):
        digit(p, ch, 14 + i * 13, 22, 9, 20, "#40ff60")


def m_memory(p):
    module_box(p)
    p.rect(16, 18, 32, 28, DARK, INK, 1.5)
    for i in range(5):
        p.rect(18 + i * 6, 13, 3, 5, STEEL)
        p.rect(18 + i * 6, 46, 3, 5, STEEL)
    p.circle(21, 23, 2, STEEL)


def m_logger(p):
    module_box(p)
    p.rect(10, 16, 44, 32, WHITE, INK, 1.5)
    p.polyline([(12, 44), (20, 36), (28, 40), (36, 26), (44, 30), (52, 20)], RED, 2.5)
    p.line(12, 46, 52, 46, INK, 1)


def speech_bubble(p, x, y, w, h, fill=WHITE):
    p.path(f"M{x},{y + 4} C{x},{y} {x + 2},{y} {x + 6},{y} L{x + w - 6},{y} C{x + w - 2},{y} {x + w},{y} {x + w},{y + 4} "
           f"L{x + w},{y + h - 4} C{x + w},{y + h} {x + w - 2},{y + h} {x + w - 6},{y + h} L{x + 14},{y + h} L{x + 6},{y + h + 8} "
           f"L{x + 8},{y + h} L{x + 6},{y + h} C{x + 2},{y + h} {x},{y + h} {x},{y + h - 4} Z", fill, INK, 2)


def m_message(p):
    module_box(p)
    speech_bubble(p, 12, 16, 40, 20)
    for i in range(3):
        p.line(17, 22 + i * 5, 47 - i * 6, 22 + i * 5, DARK, 2)


def note(p, x, y, s=1.0, colour=INK):
    p.ellipse(x, y, 5 * s, 3.6 * s, colour)
    p.rect(x + 3.6 * s, y - 18 * s, 1.8 * s, 18 * s, colour)
    p.polygon([(x + 5.4 * s, y - 18 * s), (x + 12 * s, y - 12 * s), (x + 12 * s, y - 9 * s), (x + 5.4 * s, y - 14 * s)], colour)


def m_sound(p):
    module_box(p)
    note(p, 24, 42, 1.1)
    note(p, 40, 38, 0.9, BLUE)


def m_calc(p):
    module_box(p)
    p.rect(16, 14, 32, 36, DARK, INK, 1.5, rx=3)
    p.rect(19, 17, 26, 8, "#c8e8c0")
    for r in range(3):
        for c in range(3):
            p.rect(19 + c * 9, 28 + r * 7, 7, 5, ORANGE if c == 2 else LIGHT_STEEL)


def m_setter(p):
    module_box(p)
    p.line(12, 32, 52, 32, DARK, 3)
    for x in (12, 22, 32, 42, 52):
        p.line(x, 26, x, 38, DARK, 1.5)
    p.rect(33, 22, 8, 20, BLUE, INK, 1.5, rx=2)


def question(p, colour):
    p.rect(6, 6, 52, 52, WHITE, colour, 3, rx=6)
    p.path("M22,24 C22,14 42,14 42,24 C42,31 33,31 33,38 L33,41", "none", colour, 5)
    p.circle(33, 49, 3, colour)


def cqt(p):
    question(p, BLUE)


def cqt_true(p):
    p.rect(6, 6, 52, 52, WHITE, GREEN, 3, rx=6)
    p.polyline([(16, 33), (27, 45), (48, 19)], GREEN, 7)


def cqt_false(p):
    p.rect(6, 6, 52, 52, WHITE, RED, 3, rx=6)
    p.line(18, 18, 46, 46, RED, 7)
    p.line(46, 18, 18, 46, RED, 7)


# Switches and sensors -------------------------------------------------------------------

def push_button(on):
    def draw(p):
        p.rect(10, 38, 44, 16, DARK, INK, 2, rx=3)
        p.rect(20, 32, 24, 7, STEEL, INK, 1.5)
        top = 26 if on else 14
        p.rect(16, top, 32, 36 - top + (4 if on else 0) - (0 if on else 0), RED, INK, 2, rx=4)
        p.ellipse(32, top + 1, 16, 4, "#ff6a50", INK, 1.5)
        if on:
            p.arrow(32, 2, 32, 18, INK, 3)
    return draw


def toggle_switch(on):
    def draw(p):
        p.rect(8, 36, 48, 18, DARK, INK, 2, rx=4)
        p.circle(32, 38, 7, STEEL, INK, 1.5)
        tip = rotate(32, 10, 32, 38, 35 if on else -35)
        p.line(32, 38, *tip, LIGHT_STEEL, 7)
        p.line(32, 38, *tip, INK, 1)
        p.circle(*tip, 5, LIGHT_STEEL, INK, 1.5)
        p.circle(48 if on else 16, 46, 3, GREEN if on else OFF_GREY)
    return draw


def light_gate(blocked):
    def draw(p):
        for x in (6, 48):
            p.rect(x, 14, 10, 44, DARK, INK, 2)
            p.circle(x + 5, 26, 3, RED if x == 6 else "#603030")
        if blocked:
            p.line(16, 26, 26, 26, RED, 3)
            p.rect(27, 10, 10, 38, WOOD, INK, 2)
        else:
            p.line(16, 26, 48, 26, RED, 3)
    return draw


def shoe(p, x, y):
    """A shoe seen from the side, its sole resting on y, its toe to the right of x."""
    p.path(f"M{x},{y} L{x},{y - 18} C{x},{y - 24} {x + 4},{y - 26} {x + 10},{y - 26} L{x + 16},{y - 26} "
           f"L{x + 18},{y - 16} C{x + 26},{y - 14} {x + 38},{y - 12} {x + 40},{y - 6} L{x + 40},{y} Z",
           "#6a4424", INK, 2)
    p.rect(x - 1, y - 4, 42, 5, "#303030", INK, 1)
    p.line(x + 16, y - 16, x + 22, y - 14, "#d8c8a0", 1.5)


def pressure_mat(pressed):
    def draw(p):
        y = 46 if pressed else 42
        p.polygon([(4, y), (60, y), (56, 56), (8, 56)], "#505860", INK, 2)
        for i in range(5):
            p.line(12 + i * 10, y + 3, 12 + i * 10, 53, "#707880", 1.5)
        if pressed:
            shoe(p, 12, y)
        else:
            shoe(p, 12, 30)
            p.arrow(58, 8, 58, 30, INK, 2.5)
    return draw


def lamp(on):
    def draw(p):
        defs, body = clipart("bulb_lit.svg" if on else "bulb_unlit.svg")
        if on:
            for i in range(8):
                a = i * 45
                x1, y1 = rotate(32, 6, 32, 24, a)
                x2, y2 = rotate(32, 0, 32, 24, a)
                p.line(x1, y1, x2, y2, ORANGE, 3)
        p.defs.append(defs)
        s = 58 / 397.5
        p.raw(f'<g transform="translate({fmt(32 - 208.75 * s / 2)},3) scale({fmt(s)},{fmt(s)})">{body}</g>')
    return draw


SIGNAL_COLOURS = {  # name -> (lit, unlit)
    "red": (RED, "#4a1a16"), "amber": ("#ffa41a", "#4a3412"), "green": (GREEN, "#163a20"),
}


def signal_lamp(colour, on):
    """One lamp of a traffic light: a lens in a black housing under its visor, dark when off,
    shining in its colour when on."""
    lit, unlit = SIGNAL_COLOURS[colour]

    def draw(p):
        if on:
            for a in (-60, -90, -120, 60, 90, 120):
                x1, y1 = rotate(32, 11, 32, 35, a)
                x2, y2 = rotate(32, 4, 32, 35, a)
                p.line(x1, y1, x2, y2, lit, 3)
        p.rect(12, 9, 40, 50, "#262626", INK, 2, rx=7)
        p.path("M13,21 C13,8 51,8 51,21 L46,19 C44,13 20,13 18,19 Z", "#101010", INK, 1)
        p.circle(32, 36, 15, lit if on else unlit, INK, 2)
        p.circle(27, 31, 4.5, "#ffffff" if on else "#606060")
    return draw


def sample_pictures():
    """(file name, drawing) for the pictures only the sample documents carry."""
    return [(f"signal_{c}{int(on)}.svg", signal_lamp(c, on)) for c in SIGNAL_COLOURS for on in (False, True)]


def buzzer(level):
    def draw(p):
        p.circle(24, 34, 18, DARK, INK, 2)
        p.circle(24, 34, 11, "#202428", INK, 1)
        p.circle(24, 34, 3, LIGHT_STEEL)
        p.line(14, 52, 14, 62, RED, 2)
        p.line(34, 52, 34, 62, INK, 2)
        for i in range(level):
            r = 26 + i * 8
            p.arc(24, 34, r, -40, 40, BLUE, 3, 8)
    return draw


def relay(on):
    def draw(p):
        p.rect(6, 30, 22, 22, "#b06020", INK, 2)
        for i in range(5):
            p.line(6, 33 + i * 4, 28, 33 + i * 4, "#703810", 1.5)
        p.rect(4, 52, 56, 6, DARK)
        p.rect(44, 10, 6, 42, STEEL, INK, 1)
        p.circle(47, 14, 3, "#d0a020", INK, 1)
        tip = (44, 16) if on else (40, 6)
        p.line(14, 28, 20, 24, INK, 2)
        p.line(20, 24, *tip, INK, 3)
        p.circle(*tip, 2.5, "#d0a020", INK, 1)
        if on:
            p.line(14, 14, 24, 8, ORANGE, 2)
    return draw


def solenoid(out):
    def draw(p):
        px = 44 if out else 30
        p.rect(px - 28, 28, 28 + 18, 10, LIGHT_STEEL, INK, 1.5)
        p.rect(px + 16, 22, 4, 22, LIGHT_STEEL, INK, 1.5)
        p.rect(4, 18, 30, 30, "#b06020", INK, 2)
        for i in range(6):
            p.line(8 + i * 5, 18, 8 + i * 5, 48, "#703810", 1.5)
        p.rect(4, 48, 30, 8, DARK)
        if out:
            p.arrow(40, 14, 58, 14, INK, 2.5)
    return draw


def motor(frame):
    def draw(p):
        # The can with a fan on its shaft: the fan turns by a fifth of a blade step a frame.
        p.rect(4, 26, 22, 24, STEEL, INK, 2, rx=3)
        p.rect(26, 34, 8, 8, LIGHT_STEEL, INK, 1.5)
        p.line(34, 38, 42, 38, INK, 3)
        cx, cy = 44, 38
        for b in range(3):
            a = b * 120 + frame * 24
            tip1 = rotate(cx, cy - 20, cx, cy, a - 12)
            tip2 = rotate(cx, cy - 20, cx, cy, a + 12)
            mid = rotate(cx, cy - 10, cx, cy, a + 14)
            p.path(f"M{fmt(cx)},{fmt(cy)} L{fmt(tip1[0])},{fmt(tip1[1])} C{fmt(tip2[0])},{fmt(tip2[1])} "
                   f"{fmt(mid[0])},{fmt(mid[1])} {fmt(cx)},{fmt(cy)} Z", BLUE, INK, 1.5)
        p.circle(cx, cy, 3.5, DARK)
        p.line(8, 50, 8, 58, RED, 2)
        p.line(20, 50, 20, 58, INK, 2)
    return draw


def thermometer(hot):
    def draw(p):
        p.rect(26, 6, 12, 42, WHITE, INK, 2, rx=6)
        p.circle(32, 52, 9, RED if hot else BLUE, INK, 2)
        top = 12 if hot else 36
        p.rect(29, top, 6, 52 - top, RED if hot else BLUE)
        for i in range(6):
            p.line(38, 12 + i * 6, 44, 12 + i * 6, INK, 1.5)
        if hot:
            p.arc(14, 14, 7, 0, 360, ORANGE, 2, 12)
            for i in range(6):
                x1, y1 = rotate(14, 4, 14, 14, i * 60)
                x2, y2 = rotate(14, 1, 14, 14, i * 60)
                p.line(x1, y1, x2, y2, ORANGE, 2)
        else:
            for a in (0, 60, 120):
                x1, y1 = rotate(14, 6, 14, 14, a)
                x2, y2 = rotate(14, 22, 14, 14, a)
                p.line(x1, y1, x2, y2, PALE_BLUE if False else "#60a0e0", 2.5)
    return draw


def servo_body(p):
    p.rect(8, 22, 48, 26, "#2b5fb0", INK, 2, rx=2)
    p.rect(2, 30, 6, 10, "#2b5fb0", INK, 1.5)
    p.rect(56, 30, 6, 10, "#2b5fb0", INK, 1.5)
    p.circle(22, 35, 8, WHITE, INK, 1.5)


def servo_180(angle):
    """Angle 0-180 degrees; 90 points the arm straight up."""
    def draw(p):
        servo_body(p)
        if angle is None:
            p.arc(22, 35, 18, 180, 360, OFF_GREY, 1.5, 18)
            tip = (22, 17)
            p.line(22, 35, *tip, OFF_GREY, 5)
        else:
            a = 180 + angle
            tip = (22 + 20 * math.cos(math.radians(a)), 35 + 20 * math.sin(math.radians(a)))
            p.line(22, 35, *tip, WHITE, 6)
            p.line(22, 35, *tip, INK, 1)
            p.circle(*tip, 3, WHITE, INK, 1.5)
        p.circle(22, 35, 3, INK)
    return draw


def servo_360(frame):
    def draw(p):
        servo_body(p)
        cx, cy = 22, 35
        p.circle(cx, cy, 14, "#f0f0f0", INK, 2)
        for s in range(4):
            x, y = rotate(cx, cy - 12, cx, cy, frame * 15 + s * 90)
            p.line(cx, cy, x, y, INK, 2.5)
        p.curved_arrow(cx, cy, 18, -150, -40, RED, 2)
        p.circle(cx, cy, 3, INK)
    return draw


def ldr(bright):
    def draw(p):
        p.circle(32, 38, 18, "#e8d8b0", INK, 2)
        p.polyline([(20, 30), (44, 30), (44, 34), (20, 34), (20, 38), (44, 38), (44, 42), (20, 42), (20, 46), (44, 46)],
                   "#a03010", 2)
        p.line(24, 56, 24, 63, INK, 2)
        p.line(40, 56, 40, 63, INK, 2)
        if bright:
            p.circle(10, 8, 6, YELLOW, ORANGE, 1.5)
            p.arrow(14, 12, 22, 22, ORANGE, 2.5)
            p.arrow(22, 6, 30, 16, ORANGE, 2.5)
    return draw


def microphone(loud):
    def draw(p):
        p.rect(18, 6, 20, 30, DARK, INK, 2, rx=10)
        for i in range(4):
            p.line(21, 13 + i * 6, 35, 13 + i * 6, STEEL, 1.5)
        p.polyline([(12, 28), (12, 36), (16, 42), (28, 44), (40, 42), (44, 36), (44, 28)], INK, 2.5)
        p.line(28, 44, 28, 56, INK, 3)
        p.rect(18, 56, 20, 4, INK)
        if loud:
            for r in (8, 14):
                p.arc(46, 20, r, -50, 50, BLUE, 2.5, 8)
    return draw


def slider(p, pos, colour=BLUE):
    p.rect(6, 38, 52, 8, "#303030", INK, 1.5, rx=3)
    x = 10 + pos * 36
    p.rect(x, 28, 10, 28, colour, INK, 2, rx=2)


def position(high):
    def draw(p):
        slider(p, 0.85 if high else 0.1)
        for i in range(6):
            p.line(10 + i * 9, 18, 10 + i * 9, 24, INK, 1.5)
    return draw


def voltmeter(high):
    def draw(p):
        p.rect(6, 8, 52, 48, LIGHT_STEEL, INK, 2, rx=4)
        p.sector(32, 44, 22, 200, 340, WHITE, INK, 1.5)
        for i in range(7):
            a = 200 + i * 140 / 6
            x1, y1 = 32 + 18 * math.cos(math.radians(a)), 44 + 18 * math.sin(math.radians(a))
            x2, y2 = 32 + 22 * math.cos(math.radians(a)), 44 + 22 * math.sin(math.radians(a))
            p.line(x1, y1, x2, y2, INK, 1.5)
        a = 320 if high else 215
        p.line(32, 44, 32 + 20 * math.cos(math.radians(a)), 44 + 20 * math.sin(math.radians(a)), RED, 2.5)
        p.circle(32, 44, 3, INK)
        p.rect(14, 48, 8, 6, RED)
        p.rect(42, 48, 8, 6, INK)
    return draw


def light_switch(on):
    """A light-operated switch: a sensor board whose lens sees the light, and the switch it
    closes when light falls on it."""
    def draw(p):
        if on:
            p.circle(9, 8, 6, YELLOW, ORANGE, 1.5)
            p.arrow(13, 13, 19, 25, ORANGE, 2.5)
            p.arrow(21, 7, 25, 22, ORANGE, 2.5)
        p.rect(6, 24, 52, 30, "#2b3a55", INK, 2, rx=4)
        p.circle(21, 39, 9, "#fff3a0" if on else "#4a5468", INK, 2)
        p.circle(18, 36, 2.5, WHITE if on else "#7a8498")
        # The switch: open while dark, closed in the light.
        p.circle(38, 46, 2.5, WHITE)
        p.circle(52, 46, 2.5, WHITE)
        p.line(38, 46, 52, 46 if on else 32, WHITE, 2.5)
        p.circle(45, 30, 2.5, GREEN if on else OFF_GREY)
    return draw


def microswitch(on):
    def draw(p):
        p.rect(8, 32, 48, 22, "#202020", INK, 2, rx=2)
        p.rect(34, 26, 6, 6, RED)
        end = (54, 24) if on else (56, 14)
        p.line(12, 30, *end, LIGHT_STEEL, 3)
        p.circle(*end, 3.5, LIGHT_STEEL, INK, 1.5)
        for x in (14, 30, 46):
            p.rect(x, 54, 4, 8, "#d0a020")
        if on:
            p.arrow(54, 4, 54, 18, INK, 2.5)
    return draw


def magnet_switch(near):
    def draw(p):
        p.rect(6, 40, 52, 12, PALE_BLUE, INK, 2, rx=6)
        a = (30, 46) if near else (28, 42)
        p.line(10, 46, *a, INK, 2.5)
        p.line(36, 46, 54, 46, INK, 2.5)
        x = 22 if near else 10
        y = 14 if near else 6
        p.path(f"M{x},{y + 20} L{x},{y} L{x + 20},{y} L{x + 20},{y + 20} L{x + 14},{y + 20} L{x + 14},{y + 7} "
               f"L{x + 6},{y + 7} L{x + 6},{y + 20} Z", RED, INK, 1.5)
        p.rect(x, y + 14, 6, 6, LIGHT_STEEL, INK, 1)
        p.rect(x + 14, y + 14, 6, 6, LIGHT_STEEL, INK, 1)
    return draw


def tilt_switch(tilted):
    def draw(p):
        a = -25 if tilted else 0
        corners = [rotate(x, y, 32, 34, a) for x, y in ((10, 24), (54, 24), (54, 44), (10, 44))]
        p.polygon(corners, "#e8f0ff", INK, 2)
        ball = rotate(16 if tilted else 32, 37, 32, 34, a)
        p.circle(*ball, 6, LIGHT_STEEL, INK, 1.5)
        for x in (18, 46):
            s = rotate(x, 44, 32, 34, a)
            e = rotate(x, 58, 32, 34, a)
            p.line(*s, *e, INK, 2)
    return draw


def bell(swing):
    def draw(p):
        a = (0, -18, 18)[swing]
        pts = [(20, 40), (18, 24), (24, 12), (32, 9), (40, 12), (46, 24), (44, 40), (50, 46), (14, 46)]
        pts = [rotate(x, y, 32, 6, a) for x, y in pts]
        p.line(32, 2, 32, 8, INK, 3)
        p.polygon(pts, "#e8b828", INK, 2)
        clap = rotate(32 - a * 0.4, 52, 32, 6, a * 0.5)
        p.circle(*clap, 4, DARK)
        if swing:
            side = 1 if swing == 2 else -1
            for r in (8, 14):
                p.arc(32 + side * 22, 30, r, -40 if side > 0 else 140, 40 if side > 0 else 220, BLUE, 2, 6)
    return draw


def sign(p):
    p.rect(30, 30, 5, 30, WOOD, INK, 1.5)
    p.rect(6, 8, 52, 26, "#f8f0d0", INK, 2.5, rx=3)
    for i in range(3):
        p.line(12, 14 + i * 7, 52 - i * 8, 14 + i * 7, DARK, 2.5)


BUGGY_SENSES = {  # file suffix -> (forward travel, turn): arrows that show the buggy's sense
    "0": None, "F": (1, 0), "R": (-1, 0), "SR": (0, 1), "SL": (0, -1),
    "FR": (1, 1), "FL": (1, -1), "RR": (-1, 1), "RL": (-1, -1),
}


def buggy(sense):
    def draw(p):
        # Seen from above, its front at the top: headlights, then the screen.
        p.rect(16, 10, 32, 44, "#e04a2a", INK, 2, rx=6)
        p.circle(24, 14, 2.5, YELLOW, INK, 1)
        p.circle(40, 14, 2.5, YELLOW, INK, 1)
        p.rect(22, 19, 20, 8, PALE_BLUE, INK, 1.5, rx=2)
        for x in (8, 48):
            p.rect(x, 14, 8, 14, "#202020", INK, 1)
            p.rect(x, 38, 8, 14, "#202020", INK, 1)
        p.rect(26, 48, 12, 3, "#801010")
        motion = BUGGY_SENSES[sense]
        if not motion:
            return
        fwd, turn = motion
        if fwd == 0:
            p.curved_arrow(32, 36, 10, -120 if turn > 0 else 300, 120 if turn > 0 else 60, YELLOW, 3)
        else:
            y1, y2 = (46, 26) if fwd > 0 else (26, 46)
            x2 = 32 + turn * 10
            p.arrow(32, y1, x2, y2, YELLOW, 4)
    return draw


# Logic gates: the symbol, its output drawn in the output's colour ----------------------

def gate(kind, on):
    def draw(p):
        out = RED if on else "#404040"
        body = "#f8f8f8"
        inputs = [32] if kind in ("NOT",) else [24, 40]
        if kind == "NIB":
            inputs = [16, 26, 38, 48]
            p.rect(16, 8, 30, 48, body, INK, 2.5, rx=3)
            for y in inputs:
                p.line(4, y, 16, y, INK, 2)
            for i in range(4):
                p.rect(21, 14 + i * 10, 8, 6, out if on and i % 2 == 0 else "#d0d0d0", INK, 1)
            p.line(46, 32, 60, 32, out, 3)
            return
        x_end = 46
        if kind in ("AND", "NAND"):
            p.path("M16,12 L30,12 C44,12 46,22 46,32 C46,42 44,52 30,52 L16,52 Z", body, INK, 2.5)
        elif kind in ("OR", "NOR", "XOR", "XNOR"):
            p.path("M14,12 L28,12 C38,12 44,20 48,32 C44,44 38,52 28,52 L14,52 C20,40 20,24 14,12 Z", body, INK, 2.5)
            x_end = 48
            if kind in ("XOR", "XNOR"):
                p.path("M8,12 C14,24 14,40 8,52", "none", INK, 2.5)
        elif kind == "NOT":
            p.polygon([(16, 14), (44, 32), (16, 50)], body, INK, 2.5)
            x_end = 44
        for y in inputs:
            p.line(4, y, 18, y, INK, 2)
        if kind in ("NOT", "NAND", "NOR", "XNOR"):
            p.circle(x_end + 4, 32, 4, WHITE, INK, 2)
            x_end += 8
        p.line(x_end, 32, 60, 32, out, 3)
        if on:
            p.circle(58, 32, 3, out)
    return draw


def photodiode(lit):
    def draw(p):
        p.circle(32, 36, 16, "#303848", INK, 2)
        p.polygon([(24, 28), (40, 28), (32, 42)], "#8090a0", INK, 1.5)
        p.line(24, 43, 40, 43, INK, 2)
        p.line(26, 52, 26, 63, INK, 2)
        p.line(38, 52, 38, 63, INK, 2)
        colour = ORANGE if lit else OFF_GREY
        p.arrow(6, 4, 20, 18, colour, 2.5)
        p.arrow(16, 2, 30, 16, colour, 2.5)
    return draw


def receiver(on):
    def draw(p):
        p.rect(14, 20, 36, 30, "#202020", INK, 2, rx=4)
        p.circle(32, 33, 9, "#502060" if not on else "#b040e0", INK, 1.5)
        for x in (22, 32, 42):
            p.line(x, 50, x, 62, STEEL, 2)
        if on:
            for r in (6, 12):
                p.arc(32, 12, r, 20, 160, "#b040e0", 2.5, 8)
    return draw


def ultrasound_unit(p, facing_right):
    p.rect(6 if facing_right else 20, 14, 38, 36, BLUE, INK, 2, rx=2)
    x = 6 if facing_right else 20
    for cy in (22, 42):
        p.circle(x + 19 + (10 if facing_right else -10), cy, 8, "#d0d0d0", INK, 1.5)
        p.circle(x + 19 + (10 if facing_right else -10), cy, 4, "#505050")


def ultrasound_in(frame):
    """Frames 0 and 1 are the receiver's off and on pictures; 2-8 waves arriving."""
    def draw(p):
        ultrasound_unit(p, False)
        if frame == 0:
            return
        waves = 1 if frame == 1 else frame - 1
        for i in range(min(waves, 3)):
            r = 6 + ((i * 6 + (frame - 2) * 2) % 16)
            p.arc(2, 32, r, -50, 50, ORANGE, 2.5, 8)
    return draw


def ultrasound_out(frame):
    def draw(p):
        ultrasound_unit(p, True)
        if frame == 0:
            return
        for i in range(min(frame, 3)):
            r = 6 + ((i * 6 + (frame - 1) * 2) % 16)
            p.arc(46, 32, r, -50, 50, ORANGE, 2.5, 8)
    return draw


def piezo_disc(p):
    p.circle(32, 32, 22, "#d4a840", INK, 2)
    p.circle(32, 32, 14, "#e8e8e8", INK, 1.5)
    p.line(10, 52, 4, 62, RED, 2)
    p.line(54, 52, 60, 62, INK, 2)


def piezo_in(frame):
    def draw(p):
        piezo_disc(p)
        for i in range(frame):
            p.arc(32, 32, 26 + i * 4, 200, 250, BLUE, 2, 6)
    return draw


def piezo_out(frame):
    def draw(p):
        piezo_disc(p)
        if frame:
            for i in range(frame):
                p.arc(32, 32, 26 + i * 4, -70, -20, ORANGE, 2.5, 6)
            note(p, 30, 38, 0.6, INK)
    return draw


def led(on):
    def draw(p):
        colour = RED if on else "#7a2a2a"
        if on:
            for a in (-60, -30, 0, 30, 60):
                x1, y1 = rotate(32, 4, 32, 22, a)
                x2, y2 = rotate(32, -2, 32, 22, a)
                p.line(x1, y1, x2, y2, ORANGE, 2.5)
        p.path("M20,40 L20,22 C20,8 44,8 44,22 L44,40 Z", colour, INK, 2)
        p.rect(17, 40, 30, 5, colour, INK, 1.5)
        p.line(26, 45, 26, 62, STEEL, 2.5)
        p.line(38, 45, 38, 58, STEEL, 2.5)
    return draw


def transmitter(on):
    def draw(p):
        p.rect(14, 30, 36, 26, DARK, INK, 2, rx=3)
        p.line(32, 30, 32, 10, INK, 3)
        p.circle(32, 10, 3, RED if on else OFF_GREY)
        p.circle(22, 43, 3, GREEN if on else OFF_GREY)
        if on:
            for r in (8, 14, 20):
                p.arc(32, 10, r, -60, 60, ORANGE, 2, 8)
                p.arc(32, 10, r, 120, 240, ORANGE, 2, 8)
    return draw


def port_plug(p, colour, direction_out):
    p.rect(14, 18, 36, 28, colour, INK, 2, rx=3)
    for i in range(4):
        p.rect(18 + i * 8, 24, 5, 8, "#f0d040", INK, 1)
    if direction_out:
        p.arrow(50, 50, 62, 50, INK, 2.5)
        p.line(2, 50, 50, 50, INK, 2.5)
    else:
        p.arrow(62, 50, 2, 50, INK, 2.5)


def port_bits(p, on):
    for i in range(4):
        p.circle(20 + i * 8, 39, 2.5, (RED if i % 2 == 0 else "#602020") if on else "#404040")


def out_port(on):
    def draw(p):
        port_plug(p, "#385078", True)
        port_bits(p, on)
    return draw


def in_port(on):
    def draw(p):
        port_plug(p, "#386848", False)
        port_bits(p, on)
    return draw


def output_socket(on, aff=False):
    def draw(p):
        p.rect(8, 14, 48, 36, "#f0f0f0", INK, 2, rx=4)
        p.circle(24, 32, 7, "#202020", INK, 1)
        p.circle(40, 32, 7, "#202020", INK, 1)
        p.arrow(4, 58, 60, 58, RED if on else OFF_GREY, 3)
        if on:
            p.circle(48, 20, 3, RED)
    return draw


def input_socket(on, aff=False):
    def draw(p):
        p.rect(8, 14, 48, 36, "#f0f0f0", INK, 2, rx=4)
        p.rect(20, 24, 6, 14, "#202020")
        p.rect(38, 24, 6, 14, "#202020")
        p.arrow(60, 58, 4, 58, GREEN if on else OFF_GREY, 3)
        if on:
            p.circle(48, 20, 3, GREEN)
    return draw


# The micro:bit and its built-in sensors ---------------------------------------------

def microbit(p, x=6, y=10, w=52, h=44, leds=None, buttons=(False, False)):
    p.rect(x, y, w, h, "#202428", INK, 2, rx=4)
    bx = w * 0.1
    for i, pressed in enumerate(buttons):
        cx = x + bx + 2 if i == 0 else x + w - bx - 2
        p.circle(cx, y + h * 0.45, w * 0.07, RED if pressed else "#303030", STEEL, 1.5)
    gx, gy, step = x + w * 0.27, y + h * 0.15, w * 0.115
    for r in range(5):
        for c in range(5):
            lit = leds[r][c] if leds else False
            p.rect(gx + c * step, gy + r * step * 1.0, step * 0.5, step * 0.6, RED if lit else "#3a3a3a")
    for i in range(5):
        p.rect(x + w * 0.08 + i * w * 0.2, y + h - 6, w * 0.12, 5, "#c8a040")


def compass(active):
    def draw(p):
        p.circle(32, 32, 26, WHITE, INK, 2.5)
        for i in range(8):
            x1, y1 = rotate(32, 8, 32, 32, i * 45)
            x2, y2 = rotate(32, 12, 32, 32, i * 45)
            p.line(x1, y1, x2, y2, INK, 1.5)
        a = 30 if active else 0
        n = rotate(32, 12, 32, 32, a)
        s = rotate(32, 52, 32, 32, a)
        l = rotate(26, 32, 32, 32, a)
        r = rotate(38, 32, 32, 32, a)
        p.polygon([n, l, r], RED)
        p.polygon([s, l, r], "#4060a0")
        p.circle(32, 32, 2.5, INK)
    return draw


def acceleration(moving):
    def draw(p):
        microbit(p, 14, 20, 36, 30)
        colour = ORANGE if moving else OFF_GREY
        p.arrow(4, 10, 26, 10, colour, 3)
        p.arrow(60, 10, 38, 10, colour, 3)
        if moving:
            p.polyline([(4, 58), (12, 54), (20, 58), (28, 54), (36, 58), (44, 54), (52, 58), (60, 54)], colour, 2)
    return draw


def tilt_level(tilted):
    def draw(p):
        a = -20 if tilted else 0
        pts = [rotate(x, y, 32, 36, a) for x, y in ((6, 28), (58, 28), (58, 44), (6, 44))]
        p.polygon(pts, "#f0e080", INK, 2)
        bub = rotate(22 if tilted else 32, 36, 32, 36, a)
        p.ellipse(*bub, 7, 4, WHITE, INK, 1)
        for x in (26, 38):
            s, e = rotate(x, 28, 32, 36, a), rotate(x, 44, 32, 36, a)
            p.line(*s, *e, INK, 1)
    return draw


def board_button(pressed):
    def draw(p):
        p.rect(10, 14, 44, 40, "#202428", INK, 2, rx=4)
        p.rect(20, 24, 24, 20, STEEL, INK, 1.5)
        p.circle(32, 34, 8 if not pressed else 7, RED if pressed else "#303030", INK, 1.5)
    return draw


def potentiometer(high):
    def draw(p):
        p.circle(32, 34, 22, "#2040a0", INK, 2)
        p.circle(32, 34, 14, STEEL, INK, 2)
        a = 120 if high else -120
        tip = rotate(32, 22, 32, 34, a)
        p.line(32, 34, *tip, INK, 4)
        for x in (20, 32, 44):
            p.line(x, 56, x, 63, STEEL, 2.5)
    return draw


def moisture(wet):
    def draw(p):
        p.rect(2, 40, 60, 22, "#7a5030" if not wet else "#4a3020")
        p.polygon([(18, 4), (46, 4), (46, 20), (40, 20), (40, 54), (34, 54), (34, 20), (30, 20), (30, 54),
                   (24, 54), (24, 20), (18, 20)], BOARD_GREEN, INK, 1.5)
        if wet:
            for x, y in ((10, 30), (54, 30)):
                p.path(f"M{x},{y - 8} C{x + 5},{y} {x + 5},{y + 4} {x},{y + 4} C{x - 5},{y + 4} {x - 5},{y} {x},{y - 8} Z",
                       "#3080f0", INK, 1)
    return draw


def leds_grid(on):
    def draw(p):
        pattern = ["01010", "11111", "11111", "01110", "00100"] if on else ["00000"] * 5
        microbit(p, 4, 4, 56, 56, leds=[[ch == "1" for ch in row] for row in pattern])
    return draw


USER_BUTTON_STYLES = [  # screen button looks: body colour, on colour, shape
    ("#d0d0d0", RED, "round"), ("#d0d0d0", GREEN, "round"), ("#d0d0d0", BLUE, "square"),
    ("#d0d0d0", YELLOW, "square"), ("#303030", RED, "toggle"), ("#303030", GREEN, "toggle"),
    ("#f0f0f0", ORANGE, "key"), ("#f0f0f0", "#8040c0", "key"),
]


def dimmed(colour):
    """The colour of an unlit button: its own hue, darker and greyer, so that the styles
    that differ only in colour still look different when off."""
    rgb = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(0.55 * c + 0.45 * 0x60):02x}" for c in rgb)


def user_button(style_index, on):
    body, lit, shape = USER_BUTTON_STYLES[style_index]
    off = dimmed(lit)

    def draw(p):
        if shape == "round":
            p.circle(32, 32, 26, body, INK, 2)
            p.circle(32, 32 + (2 if on else 0), 18, lit if on else off, INK, 2)
        elif shape == "square":
            p.rect(6, 6, 52, 52, body, INK, 2, rx=4)
            p.rect(14, 14 + (2 if on else 0), 36, 36, lit if on else off, INK, 2, rx=3)
        elif shape == "toggle":
            p.rect(8, 20, 48, 24, body, INK, 2, rx=12)
            p.circle(44 if on else 20, 32, 10, lit if on else off, INK, 1.5)
        else:
            p.rect(8, 12, 48, 40, body, INK, 2, rx=6)
            p.rect(12, 14 if not on else 18, 40, 30, lit if on else off, INK, 1.5, rx=4)
    return draw


GESTURES = ["FaceUp", "FaceDown", "StandingUp", "Inverted", "TiltedLeft", "TiltedRight", "Shaken", "Freefall",
            "3g", "6g", "8g"]


def gesture(name, frame):
    """A micro:bit in the pose of the gesture; frame 1 marks the gesture as seen."""
    def draw(p):
        mark = GREEN if frame else OFF_GREY
        if name == "FaceUp":
            microbit(p, 8, 16, 48, 34)
            p.arrow(32, 14, 32, 2, mark, 3)
        elif name == "FaceDown":
            p.rect(8, 16, 48, 34, "#1a4a2a", INK, 2, rx=4)
            p.rect(20, 24, 24, 10, "#303030")
            p.arrow(32, 52, 32, 63, mark, 3)
        elif name == "StandingUp":
            microbit(p, 14, 6, 36, 30)
            p.line(6, 42, 58, 42, INK, 2.5)
            p.rect(14, 36, 36, 6, DARK)
            p.arrow(32, 60, 32, 46, mark, 3)
        elif name == "Inverted":
            microbit(p, 14, 22, 36, 30)
            p.line(6, 18, 58, 18, INK, 2.5)
            p.arrow(32, 2, 32, 16, mark, 3)
        elif name in ("TiltedLeft", "TiltedRight"):
            s = -1 if name == "TiltedLeft" else 1
            pts = [rotate(x, y, 32, 36, s * 25) for x, y in ((10, 24), (54, 24), (54, 48), (10, 48))]
            p.polygon(pts, "#202428", INK, 2)
            for i in range(3):
                c = rotate(22 + i * 10, 34, 32, 36, s * 25)
                p.circle(*c, 2.5, "#3a3a3a")
            if s > 0:
                p.curved_arrow(32, 36, 26, -130, -80, mark, 3)
            else:
                p.curved_arrow(32, 36, 26, -50, -100, mark, 3)
        elif name == "Shaken":
            off = (-6, 6, -3, 3)[frame]
            microbit(p, 12 + off, 16, 40, 32)
            for side in (-1, 1):
                x = 32 + side * 26
                p.polyline([(x, 14), (x + side * 4, 22), (x, 30), (x + side * 4, 38), (x, 46)], mark, 2.5)
        elif name == "Freefall":
            microbit(p, 14, 4, 36, 28)
            for x in (20, 32, 44):
                p.line(x, 36, x, 52, mark, 2)
            p.arrow(32, 44, 32, 63, mark, 3)
        else:
            microbit(p, 4, 18, 36, 30)
            g = int(name[0])
            for i in range(g // 3 + 1):
                p.arrow(42 + i * 6, 10, 42 + i * 6, 56, mark, 2.5, 7)
            for i, ch in enumerate(str(g)):
                digit(p, ch, 10, 2, 8, 12, mark, 2)
    return draw


def gesture_any(p):
    microbit(p, 12, 14, 40, 34)
    for i in range(4):
        p.curved_arrow(32, 31, 28, -70 + i * 90, -20 + i * 90, BLUE, 2.5)


def distance(near):
    def draw(p):
        ultrasound_unit(p, True)
        x = 52 if near else 60
        p.rect(x - 2, 8, 4, 48, WOOD, INK, 1)
        p.arrow(44, 56, x - 2, 56, ORANGE if near else OFF_GREY, 2)
        p.arrow(x - 4, 60, 44, 60, ORANGE if near else OFF_GREY, 2)
    return draw


def radio(transmit, on):
    def draw(p):
        microbit(p, 6, 24, 40, 34)
        colour = (ORANGE if transmit else BLUE) if on else OFF_GREY
        p.line(46, 30, 54, 10, INK, 2.5)
        p.circle(54, 10, 2.5, colour)
        if on:
            for r in (6, 11):
                if transmit:
                    p.arc(54, 10, r, -80, 20, colour, 2, 8)
                else:
                    p.arc(54, 10, r, 160, 260, colour, 2, 8)
    return draw


def qvr_box(p):
    """The placeholder box of a board's picture."""
    p.rect(2, 2, 60, 60, "#e8eef8", "#5070a0", 2.5, rx=4)
    p.rect(12, 12, 40, 40, "#ffffff", "#5070a0", 1.5)
    for i in range(4):
        p.rect(16 + i * 9, 50, 5, 10, "#c8a040")
    p.circle(32, 30, 8, "#5070a0")


def missing_picture(p):
    """SYSTEM\\NONE.AFF: a crossed box, drawn where a picture is missing."""
    p.rect(4, 4, 56, 56, WHITE, INK, 2.5)
    p.line(4, 4, 60, 60, INK, 2.5)
    p.line(60, 4, 4, 60, INK, 2.5)


def help_picture(p):
    p.circle(32, 32, 28, BLUE, INK, 2)
    p.path("M22,24 C22,12 42,12 42,24 C42,31 33,31 33,38 L33,41", "none", WHITE, 6)
    p.circle(33, 50, 4, WHITE)


# The table of picture files ------------------------------------------------------------

def picture_table():
    """(file name, drawing) for every picture the program loads by resource id."""
    t = [
        ("CQT.aff", cqt), ("CQTS.aff", cqt_true), ("CQTF.aff", cqt_false),
        ("mNull.aff", m_null), ("mSimple.svg", m_simple), ("mSignal.svg", m_signal), ("mPulse.svg", m_pulse),
        ("mCall.aff", m_call), ("mReset.aff", m_reset), ("mPause.svg", m_pause), ("mRepeet.svg", m_repeat),
        ("mTimer.svg", m_timer), ("mCounter.svg", m_counter), ("mMemory.aff", m_memory), ("mLogger.aff", m_logger),
        ("mMessage.svg", m_message), ("mSound.svg", m_sound), ("mCalc.svg", m_calc), ("mSetter.svg", m_setter),
        ("sNull0.aff", m_null),
        ("sButton0.svg", push_button(False)), ("sButton1.svg", push_button(True)),
        ("sSwitch0.svg", toggle_switch(False)), ("sSwitch1.svg", toggle_switch(True)),
        ("sGate0.aff", light_gate(False)), ("sGate1.aff", light_gate(True)),
        ("sPad0.aff", pressure_mat(False)), ("sPad1.aff", pressure_mat(True)),
        ("sLamp0.svg", lamp(False)), ("sLamp1.svg", lamp(True)),
        ("sBuzzer0.svg", buzzer(0)), ("sBuzzer1.svg", buzzer(1)), ("sBuzzer2.svg", buzzer(2)),
        ("sRelay0.svg", relay(False)), ("sRelay1.svg", relay(True)),
        ("sSoleno0.svg", solenoid(False)), ("sSoleno1.svg", solenoid(True)),
    ]
    t += [(f"sMotor{i}.svg", motor(i)) for i in range(5)]
    t += [("sTemp0.svg", thermometer(False)), ("sTemp1.svg", thermometer(True))]
    t += [(f"servo_180_{i}.svg", servo_180(i * 10)) for i in range(19)]
    t += [("servo_180_00.svg", servo_180(None))]
    t += [(f"servo_360_{i}.svg", servo_360(i)) for i in range(6)]
    t += [
        ("sLight0.svg", ldr(False)), ("sLight1.svg", ldr(True)),
        ("sSound0.svg", microphone(False)), ("sSound1.svg", microphone(True)),
        ("sPos0.aff", position(False)), ("sPos1.aff", position(True)),
        ("sVoltag0.aff", voltmeter(False)), ("sVoltag1.aff", voltmeter(True)),
        ("sLightS0.svg", light_switch(False)), ("sLightS1.svg", light_switch(True)),
        ("sMicros0.svg", microswitch(False)), ("sMicros1.svg", microswitch(True)),
        ("sMagnet0.svg", magnet_switch(False)), ("sMagnet1.svg", magnet_switch(True)),
        ("sTilt0.aff", tilt_switch(False)), ("sTilt1.aff", tilt_switch(True)),
        ("sBell0.aff", bell(0)), ("sBell1.aff", bell(1)), ("sBell2.aff", bell(2)),
        ("sSign0.aff", sign),
    ]
    t += [(f"sBuggy{s}.svg", buggy(s)) for s in BUGGY_SENSES]
    for g in ("NOT", "AND", "OR", "XOR", "NAND", "NOR", "XNOR", "NIB"):
        t += [(f"sg{g}0.aff", gate(g, False)), (f"sg{g}1.aff", gate(g, True))]
    t += [("sPhdiode0.aff", photodiode(False)), ("sPhdiode1.aff", photodiode(True)),
          ("sRECEIVE0.aff", receiver(False)), ("sRECEIVE1.aff", receiver(True))]
    t += [(f"sULTRAIN{i}.aff", ultrasound_in(i)) for i in range(9)]
    t += [(f"sPIEZOIN{i}.aff", piezo_in(i)) for i in range(4)]
    t += [("sLED0.svg", led(False)), ("sLED1.svg", led(True)),
          ("sTRANS0.aff", transmitter(False)), ("sTRANS1.aff", transmitter(True))]
    t += [(f"sULTRAOP{i}.aff", ultrasound_out(i)) for i in range(9)]
    t += [(f"sPIEZOOP{i}.svg", piezo_out(i)) for i in range(4)]
    t += [("sOUTPORT0.aff", out_port(False)), ("sOUTPORT1.aff", out_port(True)),
          ("sOUTPUT0.svg", output_socket(False)), ("sOUTPUT1.svg", output_socket(True)),
          ("sOUTPUT0.aff", output_socket(False)), ("sOUTPUT1.aff", output_socket(True)),
          ("sINPORT0.aff", in_port(False)), ("sINPORT1.aff", in_port(True)),
          ("sINPUT0.svg", input_socket(False)), ("sINPUT1.svg", input_socket(True)),
          ("sINPUT0.aff", input_socket(False)), ("sINPUT1.aff", input_socket(True)),
          ("qvrBOX.png", qvr_box),
          ("smbCOMPASS0.svg", compass(False)), ("smbCOMPASS1.svg", compass(True)),
          ("smbACCELERATION0.svg", acceleration(False)), ("smbACCELERATION1.svg", acceleration(True)),
          ("smbTILTLEVEL0.svg", tilt_level(False)), ("smbTILTLEVEL1.svg", tilt_level(True)),
          ("smbLEDs0.png", leds_grid(False)), ("smbLEDs1.png", leds_grid(True)),
          ("smbButton0.svg", board_button(False)), ("smbButton1.svg", board_button(True)),
          ("sPot0.svg", potentiometer(False)), ("sPot1.svg", potentiometer(True)),
          ("sMoisture0.svg", moisture(False)), ("sMoisture1.svg", moisture(True))]
    for n in range(8):
        t += [(f"sUserButton{n}0.svg", user_button(n, False)), (f"sUserButton{n}1.svg", user_button(n, True))]
    for g in GESTURES:
        t += [(f"sGesture{g}0.svg", gesture(g, 0)), (f"sGesture{g}1.svg", gesture(g, 1))]
    t += [("sGesture.svg", gesture_any), ("sGestureShaken2.svg", gesture("Shaken", 2)),
          ("sGestureShaken3.svg", gesture("Shaken", 3)),
          ("sUSDistance0.svg", distance(False)), ("sUSDistance1.svg", distance(True)),
          ("sMRadioTX0.svg", radio(True, False)), ("sMRadioTX1.svg", radio(True, True)),
          ("sMRadioRX0.svg", radio(False, False)), ("sMRadioRX1.svg", radio(False, True)),
          ("help.svg", help_picture)]
    return t


def render(draw, width=64, height=64):
    p = Pic(width, height)
    draw(p)
    return p.svg()
