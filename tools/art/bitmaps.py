"""Bitmaps the dialogs and menus load by id, the operator pictures, cursors, the application
icon, the welcome pictures and the quick-help pages."""
import pictures as pic
from svgkit import Pic

INK = "#202020"
BLUE = "#2f6fd0"
RED = "#e0301e"
GREEN = "#2ea043"
YELLOW = "#ffd21e"
WHITE = "#ffffff"


def arrow_bitmap(kind):
    """24 x 24 direction pictures of a motor and a buggy."""
    def draw(p):
        if kind == "cw":
            p.curved_arrow(12, 12, 8, -200, 60, BLUE, 2.5, 7)
        elif kind == "acw":
            p.curved_arrow(12, 12, 8, 20, -240, BLUE, 2.5, 7)
        elif kind == "up":
            p.arrow(12, 22, 12, 2, BLUE, 3, 8)
        elif kind == "down":
            p.arrow(12, 2, 12, 22, BLUE, 3, 8)
        elif kind == "up-right":
            p.polyline([(7, 22), (7, 14), (11, 9)], BLUE, 3)
            p.arrow(10, 10, 20, 3, BLUE, 3, 8)
        elif kind == "up-left":
            p.polyline([(17, 22), (17, 14), (13, 9)], BLUE, 3)
            p.arrow(14, 10, 4, 3, BLUE, 3, 8)
        elif kind == "down-right":
            p.polyline([(7, 2), (7, 10), (11, 15)], BLUE, 3)
            p.arrow(10, 14, 20, 21, BLUE, 3, 8)
        elif kind == "down-left":
            p.polyline([(17, 2), (17, 10), (13, 15)], BLUE, 3)
            p.arrow(14, 14, 4, 21, BLUE, 3, 8)
    return draw


SENSE_BITMAPS = {611: "cw", 612: "acw", 614: "up", 615: "down", 616: "cw", 617: "down-right", 618: "acw",
                 619: "up-right", 620: "up-left", 621: "down-left"}

# Operators in code order: bitmap id, picture file, the sign drawn.
OPERATORS = [(643, "resultplus", "+"), (644, "resultminus", "-"), (645, "resulttimes", "x"),
             (646, "resultdivide", "/"), (650, "resultabs", "ABS"), (648, "resultmin", "MIN"),
             (649, "resultmax", "MAX"), (647, "resultmod", "MOD"), (676, "resultint", "INT"),
             (677, "resultround", "ROUND")]


def operator(sign, width, height):
    def draw(p):
        cx, cy = width / 2, height / 2
        s = height * 0.35
        if sign == "+":
            p.line(cx - s, cy, cx + s, cy, INK, height * 0.15)
            p.line(cx, cy - s, cx, cy + s, INK, height * 0.15)
        elif sign == "-":
            p.line(cx - s, cy, cx + s, cy, INK, height * 0.15)
        elif sign == "x":
            p.line(cx - s * 0.8, cy - s * 0.8, cx + s * 0.8, cy + s * 0.8, INK, height * 0.12)
            p.line(cx + s * 0.8, cy - s * 0.8, cx - s * 0.8, cy + s * 0.8, INK, height * 0.12)
        elif sign == "/":
            p.line(cx - s, cy, cx + s, cy, INK, height * 0.14)
            p.circle(cx, cy - s * 0.75, height * 0.1, INK)
            p.circle(cx, cy + s * 0.75, height * 0.1, INK)
        else:
            size = height * (0.55 if len(sign) <= 3 else 0.45)
            p.raw(f'<text x="{cx}" y="{cy + size * 0.36}" font-family="DejaVu Sans" font-weight="bold" '
                  f'font-size="{size:.1f}" text-anchor="middle" fill="{INK}">{sign}</text>')
    return draw


def render(draw, w, h):
    p = Pic(w, h)
    draw(p)
    return p.svg()


def cursor_place(p):
    """173: placing a new object: a cross with a small box."""
    p.line(10, 0, 10, 21, WHITE, 4)
    p.line(0, 10, 21, 10, WHITE, 4)
    p.line(10, 1, 10, 20, INK, 1.5)
    p.line(1, 10, 20, 10, INK, 1.5)
    p.rect(15, 15, 14, 12, WHITE, INK, 1.5)
    p.rect(18, 18, 8, 6, BLUE)


def cursor_click(p):
    """174: a clickable input: a pointing hand."""
    p.path("M9,2 C9,0 13,0 13,2 L13,12 L15,12 C15,10 19,10 19,12 L19,13 C19,11 23,11 23,13 L23,14 C23,12 27,12 27,14 "
           "L27,22 C27,26 25,29 21,30 L14,30 C11,30 9,28 7,25 L3,18 C2,16 5,14 7,16 L9,19 Z", WHITE, INK, 1.5)
    for x in (15, 19, 23):
        p.line(x, 13, x, 19, INK, 1)


CURSORS = [(173, cursor_place, (10, 10)), (174, cursor_click, (11, 1))]


def icon(p):
    """The application icon: a flow of boxes driving a lamp."""
    p.rect(8, 8, 240, 240, "#2b5fb0", "#183868", 8, rx=40)
    p.rect(28, 44, 92, 58, "#f4f0e0", INK, 7, rx=12)
    p.rect(28, 154, 92, 58, "#f4f0e0", INK, 7, rx=12)
    p.polyline([(48, 88), (64, 88), (64, 60), (84, 60), (84, 88), (100, 88)], BLUE, 8)
    p.polyline([(48, 198), (60, 198), (60, 170), (72, 170), (72, 198), (84, 198), (84, 170), (100, 170)], BLUE, 8)
    p.polyline([(120, 73), (140, 73), (140, 128), (160, 128)], WHITE, 9)
    p.polyline([(120, 183), (140, 183), (140, 128)], WHITE, 9)
    for a in range(0, 360, 45):
        import math
        x1, y1 = 200 + 38 * math.cos(math.radians(a)), 112 + 38 * math.sin(math.radians(a))
        x2, y2 = 200 + 52 * math.cos(math.radians(a)), 112 + 52 * math.sin(math.radians(a))
        p.line(x1, y1, x2, y2, YELLOW, 8)
    p.circle(200, 112, 30, YELLOW, INK, 7)
    p.rect(186, 140, 28, 28, "#c8d0d8", INK, 6)


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def welcome(p):
    p.rect(0, 0, 640, 360, "#f4f8ff")
    p.rect(0, 0, 640, 70, "#2b5fb0")
    p.raw('<text x="320" y="48" font-family="DejaVu Sans" font-weight="bold" font-size="34" text-anchor="middle" '
          'fill="#ffffff">Welcome to Korvane</text>')
    steps = [(60, "sButton1.svg"), (250, "mSignal.svg"), (440, "sLamp1.svg")]
    table = dict(pic.picture_table())
    for x, name in steps:
        sub = Pic(64, 64)
        table[name](sub)
        p.raw(f'<g transform="translate({x},110) scale(2.2,2.2)">{"".join(sub.items)}</g>')
        p.defs.extend(sub.defs)
    for x in (210, 400):
        p.arrow(x, 180, x + 30, 180, INK, 5, 16)
    p.raw('<text x="320" y="330" font-family="DejaVu Sans" font-size="17" text-anchor="middle" fill="#202020">'
          'Design a system, run it on the screen, then control a real model</text>')


def home_button(big):
    def draw(p):
        w, h = (200, 80) if big else (40, 40)
        p.rect(1, 1, w - 2, h - 2, "#e8f0ff", "#2b5fb0", 2, rx=10 if big else 6)
        s = 0.06 * h
        p.polygon([(h / 2, h * 0.15), (h * 0.85, h * 0.5), (h * 0.75, h * 0.5), (h * 0.75, h * 0.85),
                   (h * 0.25, h * 0.85), (h * 0.25, h * 0.5), (h * 0.15, h * 0.5)], "#f4d070", INK, max(1.5, s / 2))
        if big:
            p.raw('<text x="130" y="52" font-family="DejaVu Sans" font-weight="bold" font-size="30" '
                  'text-anchor="middle" fill="#2b5fb0">Home</text>')
    return draw, ((200, 80) if big else (40, 40))


def help_button(p):
    p.rect(1, 1, 198, 78, "#e8f0ff", "#2b5fb0", 2, rx=10)
    p.circle(40, 40, 26, BLUE, INK, 2)
    p.path("M31,33 C31,20 49,20 49,33 C49,40 40,40 40,47 L40,49", "none", WHITE, 6)
    p.circle(40, 57, 3.5, WHITE)
    p.raw('<text x="130" y="52" font-family="DejaVu Sans" font-weight="bold" font-size="30" text-anchor="middle" '
          'fill="#2b5fb0">Help</text>')


def back_button(p):
    p.rect(1, 1, 38, 38, "#e8f0ff", "#2b5fb0", 2, rx=6)
    p.arrow(30, 20, 8, 20, "#2b5fb0", 5, 14)


# Quick-help pages by folder: each a picture of the step and one line of text.
QUICK_HELP = {
    "HelpSystem": [("1 Create.png", "i_input", "Drag an input, a module and an output onto the system"),
                   ("2 Link.png", "i_link", "Select two objects and link them"),
                   ("3 Run.png", "i_run", "Run the system to try it on the screen")],
    "HelpScene": [("1 Scene.png", "i_scene", "Arrange the pictures of your model in the scene"),
                  ("2 Object.png", "i_object", "Add a picture object or a caption")],
    "HelpRun": [("1 Start.png", "i_start", "Start the system and click the inputs"),
                ("2 Pause.png", "i_pause", "Pause, or stop and reset the system"),
                ("3 Design.png", "i_design", "Return to Design to change it")],
    "HelpControl": [("1 Check.png", "i_check", "Check the connections of the interface"),
                    ("2 Control.png", "i_control", "Control the real model connected to it")],
}


def quick_help_page(icon_draw, text):
    def draw(p):
        p.rect(0, 0, 240, 80, WHITE)
        sub = Pic(32, 32)
        icon_draw(sub)
        p.raw(f'<g transform="translate(8,16) scale(1.5,1.5)">{"".join(sub.items)}</g>')
        words, lines, line = text.split(), [], ""
        for word in words:
            if len(line) + len(word) > 24:
                lines.append(line)
                line = word
            else:
                line = (line + " " + word).strip()
        lines.append(line)
        for i, l in enumerate(lines):
            p.raw(f'<text x="66" y="{30 + i * 18}" font-family="DejaVu Sans" font-size="13" fill="#202020">{l}</text>')
    return draw


def write(w):
    import toolbars
    for bid, kind in SENSE_BITMAPS.items():
        w.picture(f"RES/Bitmaps/{bid}.png", render(arrow_bitmap(kind), 24, 24), (24, 24))
    for bid, name, sign in OPERATORS:
        w.picture(f"RES/Bitmaps/{bid}.png", render(operator(sign, 40, 20), 40, 20), (40, 20))
        w.picture(f"RES/{name}.png", render(operator(sign, 64, 32), 64, 32), (64, 32))
    hotspots = []
    for cid, draw, (hx, hy) in CURSORS:
        w.picture(f"RES/Cursors/{cid}.png", render(draw, 32, 32), (32, 32))
        hotspots.append(f"{cid} {hx} {hy}")
    w.text("RES/Cursors/hotspots.txt", "# cursor id, hotspot x and y in pixels\n" + "\n".join(hotspots) + "\n")
    for size in ICON_SIZES:
        w.picture(f"icons/hicolor/{size}x{size}/apps/korvane.png", render(icon, 256, 256), (size, size))
    w.picture("icons/hicolor/scalable/apps/korvane.svg", render(icon, 256, 256))
    w.picture("SYSTEM/welcome.png", render(welcome, 640, 360), (640, 360))
    for name, big in (("home.png", True), ("home2.png", False)):
        draw, size = home_button(big)
        w.picture(f"SYSTEM/{name}", render(draw, *size), size)
    w.picture("SYSTEM/help.png", render(help_button, 200, 80), (200, 80))
    w.picture("SYSTEM/back.png", render(back_button, 40, 40), (40, 40))
    for folder, pages in QUICK_HELP.items():
        for name, icon_name, text in pages:
            w.picture(f"{folder}/{name}", render(quick_help_page(getattr(toolbars, icon_name), text), 240, 80),
                      (240, 80))
