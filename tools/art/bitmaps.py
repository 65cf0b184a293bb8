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


def cursor_add(p):
    """175: a device that a click adds to the selected module's sentence: an arrow with a plus."""
    p.polygon([(1, 1), (1, 21), (6, 16), (10, 25), (13, 24), (9, 15), (16, 15)], WHITE, INK, 1.5)
    p.circle(23, 23, 8, GREEN, INK, 1.5)
    p.line(23, 18, 23, 28, WHITE, 2.5)
    p.line(18, 23, 28, 23, WHITE, 2.5)


CURSORS = [(173, cursor_place, (10, 10)), (174, cursor_click, (11, 1)), (175, cursor_add, (1, 1))]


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


TILE, TILE_EDGE = "#e8f0ff", "#2b5fb0"
GOLD = "#d8b040"


def device(p, name, x, y, scale):
    """A device picture of the program, placed at (x, y) and scaled from its 64 x 64."""
    table = dict(pic.picture_table())
    sub = Pic(64, 64)
    table[name](sub)
    p.raw(f'<g transform="translate({x},{y}) scale({scale},{scale})">{"".join(sub.items)}</g>')
    p.defs.extend(sub.defs)


def microbit(p, x, y, w, h):
    """A micro:bit from the front: the 5 x 5 display showing a smile, buttons A and B, and
    the edge connector with the big rings 0, 1 and 2 (returned, as the wires' ends)."""
    p.rect(x, y, w, h, "#1f2428", INK, 3, rx=12)
    cell = w * 0.075
    gx, gy = x + w / 2 - 2.5 * cell, y + h * 0.12
    smile = {(1, 1), (3, 1), (0, 3), (4, 3), (1, 4), (2, 4), (3, 4)}
    for r in range(5):
        for c in range(5):
            lit = (c, r) in smile
            p.rect(gx + c * cell + cell * 0.25, gy + r * cell + cell * 0.2, cell * 0.5, cell * 0.6,
                   "#ff3020" if lit else "#4a2a28", rx=1.5)
    for f, letter in ((0.13, "A"), (0.87, "B")):
        bx, by = x + w * f, y + h * 0.36
        p.rect(bx - 14, by - 14, 28, 28, "#101214", "#5a5f66", 1.5, rx=4)
        p.circle(bx, by, 8, "#3c3f44", INK, 1)
        p.raw(f'<text x="{bx:.1f}" y="{by - 19:.1f}" font-family="DejaVu Sans" font-weight="bold" '
              f'font-size="11" text-anchor="middle" fill="#ffffff">{letter}</text>')
    # The edge connector: narrow gold fingers and the three big rings with their numbers.
    top = y + h * 0.72
    for i in range(21):
        fx = x + w * 0.06 + i * w * 0.88 / 20
        p.rect(fx - 1.5, top + 8, 3, y + h - top - 10, GOLD)
    rings = []
    for i, f in enumerate((0.2, 0.5, 0.8)):
        cx = x + w * f
        p.rect(cx - 16, top, 32, y + h - top - 2, GOLD, INK, 1, rx=5)
        p.circle(cx, top + 13, 7, "#1f2428")
        p.raw(f'<text x="{cx:.1f}" y="{y + h - 6:.1f}" font-family="DejaVu Sans" font-weight="bold" '
              f'font-size="10" text-anchor="middle" fill="{INK}">{i}</text>')
        rings.append((cx, y + h))
    return rings


# The welcome window puts the tops of Home and Help at 130 of the picture's 154 dialog
# units (84%); the panel stops at 80% so that it ends above them at any window shape.
WELCOME_PANEL_BOTTOM = 288


def welcome(p):
    """The welcome window's title picture: the program's name over a micro:bit wired to a
    push button, a lamp and a motor. Home and Help stand on the bottom fifth of the
    picture's place at either side, so the panel ends above it: the band below is the
    window's white, with the motto between the two buttons."""
    p.rect(0, 0, 640, 360, WHITE)
    p.rect(0, 0, 640, WELCOME_PANEL_BOTTOM, "#f4f8ff")
    p.rect(0, 0, 640, 64, TILE_EDGE)
    p.raw('<text x="320" y="44" font-family="DejaVu Sans" font-weight="bold" font-size="32" text-anchor="middle" '
          'fill="#ffffff">Welcome to Korvane</text>')
    rings = microbit(p, 240, 92, 160, 150)
    # Wires from the rings, under the board's edge, round to each device.
    (x0, y0), (x1, y1), (x2, y2) = rings
    p.polyline([(x0, y0), (x0, 262), (130, 262), (130, 214)], RED, 5)
    p.polyline([(x1, y1), (x1, 276), (496, 276), (496, 196)], "#e89a10", 5)
    p.polyline([(x2, y2), (x2, 256), (548, 256), (548, 232)], GREEN, 5)
    device(p, "sButton1.svg", 70, 104, 1.85)
    device(p, "sLamp1.svg", 440, 74, 1.75)
    device(p, "sMotor0.svg", 528, 150, 1.4)
    p.raw('<text x="320" y="332" font-family="DejaVu Sans" font-size="20" text-anchor="middle" fill="#202020">'
          'Build it, program it, run it</text>')


def tile(p, size):
    p.rect(1.5, 1.5, size - 3, size - 3, TILE, TILE_EDGE, 3, rx=size * 0.12)


def house(p, x, y, s):
    """A house in an s x s box at (x, y): chimney, roof, walls, door and window."""
    p.rect(x + s * 0.68, y + s * 0.08, s * 0.12, s * 0.28, "#a04030", INK, max(1.5, s * 0.025))
    p.polygon([(x + s * 0.5, y + s * 0.02), (x + s * 0.98, y + s * 0.46), (x + s * 0.02, y + s * 0.46)],
              "#d9452b", INK, max(1.5, s * 0.03))
    p.rect(x + s * 0.14, y + s * 0.46, s * 0.72, s * 0.5, "#f4d070", INK, max(1.5, s * 0.03))
    p.rect(x + s * 0.56, y + s * 0.6, s * 0.2, s * 0.36, "#8b5a2b", INK, max(1, s * 0.02))
    p.rect(x + s * 0.22, y + s * 0.56, s * 0.22, s * 0.2, "#bfe3ff", INK, max(1, s * 0.02))
    p.line(x + s * 0.33, y + s * 0.56, x + s * 0.33, y + s * 0.76, INK, max(1, s * 0.015))
    p.line(x + s * 0.22, y + s * 0.66, x + s * 0.44, y + s * 0.66, INK, max(1, s * 0.015))


def label(p, text, size):
    p.raw(f'<text x="{size / 2}" y="{size * 0.92:.1f}" font-family="DejaVu Sans" font-weight="bold" '
          f'font-size="{size * 0.17:.1f}" text-anchor="middle" fill="{TILE_EDGE}">{text}</text>')


def home_button(big):
    """Home: a house with its name; the small Home at the top right a house alone."""
    size = 160 if big else 64

    def draw(p):
        tile(p, size)
        if big:
            house(p, 34, 16, 92)
            label(p, "Home", size)
        else:
            house(p, 10, 8, 44)
    return draw, (size, size)


def help_button(p):
    """Help: a question mark in a blue ring, with its name."""
    tile(p, 160)
    p.circle(80, 62, 44, BLUE, INK, 3)
    p.path("M63,48 C63,24 97,24 97,48 C97,62 80,62 80,76 L80,80", "none", WHITE, 11)
    p.circle(80, 94, 6.5, WHITE)
    label(p, "Help", 160)


def back_button(p):
    """Back: an arrow pointing left."""
    tile(p, 64)
    p.arrow(50, 32, 12, 32, TILE_EDGE, 8, 24)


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


def i_folder(p):
    """Browse: an open folder (drawn on 32 x 32 like the tool bar pictures)."""
    p.polygon([(2, 7), (12, 7), (15, 10), (26, 10), (26, 27), (2, 27)], "#e0a82e", INK, 2)
    p.polygon([(7, 14), (31, 14), (26, 27), (2, 27)], "#f6cf5a", INK, 2)


# The chooser's Browse, New and Help buttons: one 16 x 16 image each on the key colour.
CHOOSER_BUTTONS = {25142: "i_folder", 25143: "i_new", 25144: "i_help"}
CHOOSER_KEY = (236, 233, 216)


def write(w):
    import toolbars
    for bid, name in CHOOSER_BUTTONS.items():
        draw = i_folder if name == "i_folder" else getattr(toolbars, name)
        w.png_strip(f"RES/Bitmaps/{bid}.png", [render(draw, 32, 32)], 16, 16, CHOOSER_KEY)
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
    # Icon resource 2, the program's icon: the chooser's picture of a document until its own
    # is read, at 48 pixels its largest.
    w.icon("RES/Icons/2.ico", render(icon, 256, 256), (16, 32, 48))
    w.picture("SYSTEM/welcome.png", render(welcome, 640, 360), (640, 360))
    for name, big in (("home.png", True), ("home2.png", False)):
        draw, size = home_button(big)
        w.picture(f"SYSTEM/{name}", render(draw, *size), size)
    w.picture("SYSTEM/help.png", render(help_button, 160, 160), (160, 160))
    w.picture("SYSTEM/back.png", render(back_button, 64, 64), (64, 64))
    for folder, pages in QUICK_HELP.items():
        for name, icon_name, text in pages:
            w.picture(f"{folder}/{name}", render(quick_help_page(getattr(toolbars, icon_name), text), 240, 80),
                      (240, 80))
