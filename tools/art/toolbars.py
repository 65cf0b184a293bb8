"""The tool bar images: the main tool bar's 36 buttons, the 58 creation buttons and the
gallery bar's three, each drawn once and rasterised at every size the tool bar size option
selects. A strip holds the images in table order, image k being the button of index k."""
import pictures as pic
from svgkit import Pic, rotate

INK = "#202020"
BLUE = "#2f6fd0"
GREEN = "#2ea043"
RED = "#e0301e"
YELLOW = "#ffd21e"
PAPER = "#ffffff"
GREY = "#8c96a0"


def page(p, fold=True):
    p.polygon([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)], PAPER, INK, 2)
    if fold:
        p.polyline([(20, 3), (20, 9), (26, 9)], INK, 2)


def i_new(p):
    page(p)
    p.circle(24, 24, 6, YELLOW, INK, 1.5)
    p.line(24, 20, 24, 28, INK, 2)
    p.line(20, 24, 28, 24, INK, 2)


def i_home(p):
    p.polygon([(16, 3), (30, 15), (26, 15), (26, 29), (6, 29), (6, 15), (2, 15)], "#f4d070", INK, 2)
    p.rect(13, 19, 7, 10, "#a05a20", INK, 1.5)


def i_save(p):
    p.rect(4, 4, 24, 24, BLUE, INK, 2, rx=2)
    p.rect(9, 4, 14, 9, PAPER, INK, 1.5)
    p.rect(8, 18, 16, 10, "#d8d8d8", INK, 1.5)


def i_reveal(p):
    p.path("M2,16 C8,6 24,6 30,16 C24,26 8,26 2,16 Z", PAPER, INK, 2)
    p.circle(16, 16, 6, BLUE, INK, 1.5)
    p.circle(16, 16, 2.5, INK)


def i_gate(p):
    p.path("M7,6 L15,6 C24,6 27,11 27,16 C27,21 24,26 15,26 L7,26 Z", PAPER, INK, 2)
    p.line(1, 11, 7, 11, INK, 2)
    p.line(1, 21, 7, 21, INK, 2)
    p.line(27, 16, 31, 16, RED, 2.5)


def i_paste(p):
    p.rect(5, 6, 18, 23, "#c08a4a", INK, 2, rx=2)
    p.rect(10, 3, 8, 6, GREY, INK, 1.5)
    p.rect(13, 13, 15, 17, PAPER, INK, 2)
    for y in (18, 22, 26):
        p.line(16, y, 25, y, INK, 1.5)


def i_print(p):
    p.rect(8, 3, 16, 10, PAPER, INK, 2)
    p.rect(3, 12, 26, 11, GREY, INK, 2, rx=2)
    p.rect(8, 19, 16, 10, PAPER, INK, 2)
    p.circle(25, 16, 1.5, GREEN)


def i_help(p):
    p.circle(16, 16, 14, BLUE, INK, 1.5)
    p.path("M11,12 C11,5 21,5 21,12 C21,16 16,16 16,20 L16,21", "none", PAPER, 3.5)
    p.circle(16, 25.5, 2.2, PAPER)


def magnifier(p, sign):
    p.line(19, 19, 29, 29, INK, 4)
    p.circle(13, 13, 10, PAPER, INK, 2.5)
    if sign in "+-":
        p.line(8, 13, 18, 13, INK, 2.5)
    if sign == "+":
        p.line(13, 8, 13, 18, INK, 2.5)
    if sign == "fit":
        p.rect(8, 8, 10, 10, "none", BLUE, 2)


def i_zoom_out(p):
    magnifier(p, "-")


def i_zoom_fit(p):
    magnifier(p, "fit")


def i_zoom_in(p):
    magnifier(p, "+")


def i_design(p):
    p.polygon([(3, 29), (3, 5), (27, 29)], "#f0d890", INK, 2)
    p.polygon([(8, 24), (8, 17), (15, 24)], PAPER, INK, 1.5)
    p.polygon([(24, 3), (29, 8), (14, 23), (8, 24), (9, 18)], "#f08020", INK, 1.5)


def screen(p):
    p.rect(3, 4, 26, 19, "#dde8f8", INK, 2, rx=2)
    p.rect(12, 23, 8, 4, GREY)
    p.rect(8, 27, 16, 2.5, INK)


def i_run(p):
    screen(p)
    p.polygon([(12, 8), (22, 13.5), (12, 19)], GREEN, INK, 1)


def i_check(p):
    p.rect(3, 10, 14, 14, GREY, INK, 2, rx=2)
    p.line(17, 14, 22, 14, INK, 2.5)
    p.line(17, 20, 22, 20, INK, 2.5)
    p.polyline([(14, 20), (19, 26), (30, 8)], GREEN, 4)


def i_control(p):
    p.rect(3, 12, 26, 16, "#303840", INK, 2, rx=3)
    p.circle(10, 20, 4, RED, INK, 1)
    p.circle(22, 20, 4, GREEN, INK, 1)
    p.line(16, 12, 16, 4, INK, 2)
    p.circle(16, 4, 2, YELLOW)


def i_select(p):
    p.polygon([(8, 3), (8, 26), (13, 21), (17, 30), (21, 28), (17, 19), (24, 19)], PAPER, INK, 2)


def chain_link(p, x, y, colour):
    p.rect(x, y, 14, 8, "none", colour, 3, rx=4)


def i_link(p):
    chain_link(p, 2, 12, INK)
    chain_link(p, 16, 12, INK)
    p.line(10, 16, 22, 16, BLUE, 3)


def i_unlink(p):
    chain_link(p, 1, 12, INK)
    chain_link(p, 17, 12, INK)
    p.line(16, 4, 16, 10, RED, 2.5)
    p.line(16, 22, 16, 28, RED, 2.5)


def i_stop(p):
    p.rect(6, 6, 20, 20, RED, INK, 2, rx=2)


def i_pause(p):
    p.rect(7, 5, 7, 22, BLUE, INK, 1.5)
    p.rect(18, 5, 7, 22, BLUE, INK, 1.5)


def i_start(p):
    p.polygon([(8, 4), (28, 16), (8, 28)], GREEN, INK, 2)


def i_scene(p):
    p.rect(2, 5, 28, 22, "#bfe0ff", INK, 2)
    p.polygon([(3, 26), (12, 14), (18, 21), (22, 17), (29, 26)], GREEN)
    p.circle(23, 10, 3, YELLOW)


def i_system(p):
    p.rect(2, 3, 12, 8, "#f4f0e0", INK, 1.5)
    p.rect(18, 12, 12, 8, "#f4f0e0", INK, 1.5)
    p.rect(2, 21, 12, 8, "#f4f0e0", INK, 1.5)
    p.polyline([(14, 7), (24, 7), (24, 12)], BLUE, 2)
    p.polyline([(24, 20), (24, 25), (14, 25)], BLUE, 2)


def i_connections(p):
    p.rect(2, 4, 16, 24, "#1f6f3a", INK, 2, rx=2)
    for y in (9, 16, 23):
        p.circle(7, y, 2, YELLOW)
        p.line(9, y, 30, y, (RED, BLUE, GREEN)[(y - 9) // 7], 2.5)


def i_gallery(p):
    for r in range(2):
        for c in range(2):
            p.rect(3 + c * 14, 3 + r * 14, 12, 12, PAPER, INK, 1.5)
    p.circle(9, 9, 3, RED)
    p.polygon([(18, 13), (23, 5), (28, 13)], GREEN)
    p.rect(6, 20, 6, 6, BLUE)
    p.circle(23, 23, 3, YELLOW, INK, 1)


def i_caption(p):
    p.rect(3, 5, 26, 22, "#fffbd0", INK, 2)
    p.polygon([(9, 23), (14.5, 9), (17.5, 9), (23, 23), (20, 23), (18.6, 19), (13.4, 19), (12, 23)], INK)
    p.polygon([(14.3, 16.5), (17.7, 16.5), (16, 12)], "#fffbd0")


def i_undo(p):
    p.polyline([(27, 25), (27, 17), (24, 13), (19, 11), (12, 11)], BLUE, 3.5)
    p.polygon([(3, 11), (12, 4), (12, 18)], BLUE)


def i_redo(p):
    p.polyline([(5, 25), (5, 17), (8, 13), (13, 11), (20, 11)], BLUE, 3.5)
    p.polygon([(29, 11), (20, 4), (20, 18)], BLUE)


def i_input(p):
    p.rect(4, 18, 24, 10, "#404850", INK, 2, rx=2)
    p.rect(9, 9, 14, 10, RED, INK, 2, rx=2)
    p.polygon([(16, 1), (21, 6), (11, 6)], INK)


def i_module(p):
    p.rect(2, 7, 28, 18, "#f4f0e0", INK, 2, rx=3)
    p.polyline([(6, 21), (11, 21), (11, 11), (19, 11), (19, 21), (26, 21)], BLUE, 2.5)


def i_output(p):
    for a in range(0, 360, 60):
        x1, y1 = rotate(16, 3, 16, 13, a)
        x2, y2 = rotate(16, 0, 16, 13, a)
        p.line(x1, y1, x2, y2, "#ff8c1a", 2)
    p.circle(16, 13, 8, YELLOW, INK, 2)
    p.rect(12, 20, 8, 8, GREY, INK, 1.5)


def i_object(p):
    p.rect(3, 5, 26, 22, "#c08a4a", INK, 2)
    p.rect(7, 9, 18, 14, "#bfe0ff")
    p.polygon([(7, 23), (13, 14), (18, 19), (21, 16), (25, 23)], GREEN)


def i_erase(p):
    p.line(7, 7, 25, 25, RED, 5)
    p.line(25, 7, 7, 25, RED, 5)


def i_communicate(p):
    p.rect(3, 12, 14, 17, "#202428", INK, 2, rx=2)
    for i in range(3):
        p.rect(6 + i * 3.5, 17, 2, 2, RED)
    p.line(17, 14, 23, 7, INK, 2)
    for r in (5, 9):
        p.arc(23, 7, r, -80, 10, "#ff8c1a", 2, 6)


def i_duplicate(p):
    p.rect(3, 3, 17, 19, PAPER, INK, 2)
    p.rect(12, 10, 17, 19, "#dde8f8", INK, 2)


# The main tool bar's command table, in table order.
MAIN = [
    (57600, i_new), (33029, i_home), (57603, i_save), (33092, i_reveal), (33065, i_gate), (57637, i_paste),
    (57607, i_print), (51167, i_help), (33029, i_home), (32952, i_zoom_out), (32953, i_zoom_fit),
    (32951, i_zoom_in), (32808, i_design), (32809, i_run), (32810, i_check), (32811, i_control),
    (32940, i_select), (32927, i_link), (32928, i_unlink), (32935, i_stop), (32937, i_pause),
    (32938, i_start), (32776, i_scene), (32777, i_system), (32925, i_connections), (33024, i_gallery),
    (33022, i_caption), (57643, i_undo), (57644, i_redo), (33087, i_input), (33088, i_module),
    (33089, i_output), (33090, i_object), (57632, i_erase), (33106, i_communicate), (33050, i_duplicate),
]


def picture_of(name):
    table = dict(pic.picture_table())
    return table[name]


def i_image_object(p):
    """The plain object of creation index 0: a framed picture."""
    p.rect(6, 10, 52, 44, "#c08a4a", INK, 3)
    p.rect(13, 17, 38, 30, "#bfe0ff")
    p.polygon([(13, 47), (26, 28), (36, 38), (42, 32), (51, 47)], GREEN)
    p.circle(42, 23, 4, YELLOW)


# The creation command table with the picture each button shows, in table order.
CREATE = [
    (51000, None), (51001, "mSimple.svg"), (51002, "mSignal.svg"), (51003, "mPulse.svg"), (51004, "mTimer.svg"),
    (51005, "mCounter.svg"), (51006, "mMemory.aff"), (51007, "mMessage.svg"), (51008, "mSound.svg"),
    (51009, "mLogger.aff"), (51010, "mCall.aff"), (51011, "mReset.aff"), (51012, "mPause.svg"),
    (51013, "sButton0.svg"), (51014, "sSwitch1.svg"), (51015, "sMicros0.svg"), (51016, "sPad0.aff"),
    (51017, "sMagnet1.svg"), (51018, "sLightS1.svg"), (51019, "sGate0.aff"), (51020, "sTilt0.aff"),
    (51021, "sTemp1.svg"), (51022, "sLight1.svg"), (51023, "sSound1.svg"), (51024, "sPos1.aff"),
    (51025, "sVoltag1.aff"), (51026, "sLamp1.svg"), (51027, "sBuzzer2.svg"), (51028, "sBell1.aff"),
    (51029, "sRelay1.svg"), (51030, "sSoleno1.svg"), (51031, "sMotor0.svg"), (51032, "sSign0.aff"),
    (51034, "mRepeet.svg"), (33063, "sBuggyF.svg"), (33065, "sgAND1.aff"), (33066, "sgNOT1.aff"),
    (33067, "sgAND1.aff"), (33068, "sgOR1.aff"), (33069, "sgXOR1.aff"), (33070, "sgNAND1.aff"),
    (33071, "sgNOR1.aff"), (33072, "sgXNOR1.aff"), (33073, "sgNIB1.aff"), (51035, "sPhdiode1.aff"),
    (51036, "sRECEIVE1.aff"), (51037, "sULTRAIN1.aff"), (51038, "sPIEZOIN2.aff"), (51039, "sLED1.svg"),
    (51040, "sTRANS1.aff"), (51041, "sULTRAOP2.aff"), (51042, "sPIEZOOP2.svg"), (51043, "sOUTPORT1.aff"),
    (51044, "mCalc.svg"), (51045, "sOUTPUT1.svg"), (51046, "sINPORT1.aff"), (51047, "sINPUT1.svg"),
    (51033, "servo_180_12.svg"),
]

# Strips by bitmap id: (image width, height, key colour).
MAIN_STRIPS = {634: (16, 16, (252, 65, 252)), 636: (23, 22, (191, 191, 191)), 632: (32, 32, (252, 65, 252)),
               630: (48, 48, (252, 65, 252)), 2: (16, 15, (192, 192, 192)), 9: (23, 22, (192, 192, 192))}
CREATE_STRIPS = {633: (16, 16, (252, 65, 252)), 635: (23, 22, (192, 192, 192)), 631: (32, 32, (252, 65, 252)),
                 629: (48, 48, (252, 65, 252)), 7: (16, 15, (192, 192, 192)), 613: (23, 22, (192, 192, 192))}


def gallery_button(icon):
    def draw(p):
        icon(p)
    return draw


def g_sensors(p):
    pic.push_button(False)(p)


def g_devices(p):
    pic.lamp(True)(p)


def g_objects(p):
    i_image_object(p)


def svg_of(draw, size):
    p = Pic(size, size)
    draw(p)
    return p.svg()


def main_svgs():
    return [svg_of(draw, 32) for _, draw in MAIN]


def create_svgs():
    return [svg_of(i_image_object if name is None else picture_of(name), 64) for _, name in CREATE]


def gallery_svgs():
    return [svg_of(d, 64) for d in (g_sensors, g_devices, g_objects)]


def write(w):
    main, create = main_svgs(), create_svgs()
    for bid, (iw, ih, key) in MAIN_STRIPS.items():
        w.png_strip(f"RES/Bitmaps/{bid}.png", main, iw, ih, key)
    for bid, (iw, ih, key) in CREATE_STRIPS.items():
        w.png_strip(f"RES/Bitmaps/{bid}.png", create, iw, ih, key)
    # The gallery bar's buttons are 40 x 15: each picture keeps its shape in the middle.
    w.png_strip("RES/Bitmaps/8.png", gallery_svgs(), 40, 15, (192, 192, 192), keep_aspect=True)
