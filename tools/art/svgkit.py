"""A small SVG writer for the program's pictures.

Only what our own SVG reader draws is written: rect, circle, ellipse, line, polyline,
polygon, path (no arcs: they would come out as straight lines), g with a transform,
solid colours and linear gradients. Geometry that turns (motor blades, servo arms) is
computed here, so every frame is plain coordinates.
"""
import math


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def style(fill="none", stroke=None, width=1.0):
    s = f'fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{fmt(width)}"'
    return s


def rotate(x, y, cx, cy, degrees):
    a = math.radians(degrees)
    dx, dy = x - cx, y - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


def circle_path(cx, cy, r):
    """A circle as four Bezier quarters, for shapes that must be one path."""
    k = 0.5523 * r
    return (f"M{fmt(cx + r)},{fmt(cy)} C{fmt(cx + r)},{fmt(cy + k)} {fmt(cx + k)},{fmt(cy + r)} {fmt(cx)},{fmt(cy + r)} "
            f"C{fmt(cx - k)},{fmt(cy + r)} {fmt(cx - r)},{fmt(cy + k)} {fmt(cx - r)},{fmt(cy)} "
            f"C{fmt(cx - r)},{fmt(cy - k)} {fmt(cx - k)},{fmt(cy - r)} {fmt(cx)},{fmt(cy - r)} "
            f"C{fmt(cx + k)},{fmt(cy - r)} {fmt(cx + r)},{fmt(cy - k)} {fmt(cx + r)},{fmt(cy)} Z")


def arc_points(cx, cy, r, start, end, steps=12):
    """Points along a circular arc (degrees, clockwise on screen)."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


class Pic:
    def __init__(self, width=64, height=64):
        self.width, self.height = width, height
        self.defs = []
        self.items = []
        self._gradients = 0

    # Shapes -----------------------------------------------------------------------------
    def rect(self, x, y, w, h, fill="none", stroke=None, width=1.0, rx=None):
        r = f' rx="{fmt(rx)}"' if rx else ""
        self.items.append(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"{r} {style(fill, stroke, width)}/>')
        return self

    def circle(self, cx, cy, r, fill="none", stroke=None, width=1.0):
        self.items.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {style(fill, stroke, width)}/>')
        return self

    def ellipse(self, cx, cy, rx, ry, fill="none", stroke=None, width=1.0):
        self.items.append(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" {style(fill, stroke, width)}/>')
        return self

    def line(self, x1, y1, x2, y2, stroke="#000", width=1.0):
        self.items.append(f'<line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}" {style("none", stroke, width)}/>')
        return self

    def polyline(self, points, stroke="#000", width=1.0):
        pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
        self.items.append(f'<polyline points="{pts}" {style("none", stroke, width)}/>')
        return self

    def polygon(self, points, fill="none", stroke=None, width=1.0):
        pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
        self.items.append(f'<polygon points="{pts}" {style(fill, stroke, width)}/>')
        return self

    def path(self, d, fill="none", stroke=None, width=1.0):
        self.items.append(f'<path d="{d}" {style(fill, stroke, width)}/>')
        return self

    def arc(self, cx, cy, r, start, end, stroke="#000", width=1.0, steps=12):
        return self.polyline(arc_points(cx, cy, r, start, end, steps), stroke, width)

    def sector(self, cx, cy, r, start, end, fill, stroke=None, width=1.0):
        return self.polygon([(cx, cy)] + arc_points(cx, cy, r, start, end), fill, stroke, width)

    def arrow(self, x1, y1, x2, y2, colour="#000", width=2.0, head=None):
        """A line with a filled head at (x2, y2)."""
        head = head or width * 3
        a = math.atan2(y2 - y1, x2 - x1)
        bx, by = x2 - head * math.cos(a), y2 - head * math.sin(a)
        self.line(x1, y1, bx, by, colour, width)
        px, py = -math.sin(a) * head * 0.6, math.cos(a) * head * 0.6
        return self.polygon([(x2, y2), (bx + px, by + py), (bx - px, by - py)], colour)

    def curved_arrow(self, cx, cy, r, start, end, colour="#000", width=2.0, head=None):
        """An arc from start to end degrees with its head at the end."""
        pts = arc_points(cx, cy, r, start, end, 16)
        self.polyline(pts[:-1], colour, width)
        (x1, y1), (x2, y2) = pts[-3], pts[-1]
        return self.arrow(x1, y1, x2, y2, colour, width, head)

    def gradient(self, x1, y1, x2, y2, stops):
        """A linear gradient in user space; returns the fill value."""
        self._gradients += 1
        gid = f"g{self._gradients}"
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{fmt(x1)}" y1="{fmt(y1)}" '
                         f'x2="{fmt(x2)}" y2="{fmt(y2)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def raw(self, text):
        self.items.append(text)
        return self

    def group(self, transform, pic_items):
        self.items.append(f'<g transform="{transform}">' + "".join(pic_items) + "</g>")
        return self

    def svg(self):
        defs = f"<defs>{''.join(self.defs)}</defs>\n" if self.defs else ""
        body = "\n".join(self.items)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.width}" height="{self.height}" viewBox="0 0 {self.width} {self.height}">\n'
                f"{defs}{body}\n</svg>\n")
