"""Scene backgrounds for the background chooser: 672 x 394 JPEG pictures and the list file
"backs.txt" that names them (display name, path relative to the program folder)."""
from svgkit import Pic

W, H = 672, 394


def room(p):
    p.rect(0, 0, W, 280, "#f2e6cc")
    p.rect(0, 280, W, H - 280, "#b98a5a")
    for x in range(0, W, 56):
        p.line(x, 280, x - 40, H, "#a07448", 2)
    p.rect(0, 270, W, 12, "#8a5a30")
    p.rect(420, 50, 180, 140, "#bfe0ff", "#7a5030", 10)
    p.line(510, 50, 510, 190, "#7a5030", 6)
    p.line(420, 120, 600, 120, "#7a5030", 6)
    p.circle(560, 85, 14, "#fff4a0")


def road(p):
    p.rect(0, 0, W, 240, "#a8d4ff")
    p.circle(90, 70, 36, "#ffe060")
    for x, y, s in ((300, 60, 1.0), (480, 90, 0.8)):
        for dx, r in ((0, 24), (26, 30), (56, 22)):
            p.circle(x + dx * s, y, r * s, "#ffffff")
    p.rect(0, 240, W, 50, "#6cb850")
    p.rect(0, 290, W, 80, "#505458")
    for x in range(0, W, 80):
        p.rect(x + 10, 326, 44, 8, "#f4f4f4")
    p.rect(0, 370, W, H - 370, "#6cb850")


def workbench(p):
    p.rect(0, 0, W, H, "#e4e8ec")
    for x in range(0, W, 24):
        p.line(x, 0, x, H, "#d0d6dc", 1)
    for y in range(0, H, 24):
        p.line(0, y, W, y, "#d0d6dc", 1)
    p.rect(0, 300, W, H - 300, "#c8945a")
    p.rect(0, 300, W, 14, "#a87440")


def night(p):
    p.rect(0, 0, W, H, "#101c3c")
    for i in range(40):
        x, y = (i * 157) % W, (i * 89) % 220
        p.circle(x, y, 1.5 + (i % 3) * 0.5, "#ffffff")
    p.circle(560, 70, 30, "#f4f0d0")
    p.rect(0, 300, W, H - 300, "#1c2c1c")
    for x, h in ((40, 120), (150, 90), (260, 150), (400, 110), (520, 80)):
        p.rect(x, 300 - h, 80, h, "#202838")
        for wy in range(310 - h, 290, 24):
            p.rect(x + 14, wy, 14, 12, "#ffd860")
            p.rect(x + 50, wy, 14, 12, "#403820")


BACKGROUNDS = [("Room", "Backgrounds/room.jpg", room), ("Road", "Backgrounds/road.jpg", road),
               ("Workbench", "Backgrounds/workbench.jpg", workbench), ("Night", "Backgrounds/night.jpg", night)]


def write(w):
    lines = []
    for name, path, draw in BACKGROUNDS:
        p = Pic(W, H)
        draw(p)
        w.picture(path, p.svg(), (W, H))
        lines.append(f"{name},{path.replace('/', chr(92))}")
    w.text("backs.txt", "\r\n".join(lines) + "\r\n")
