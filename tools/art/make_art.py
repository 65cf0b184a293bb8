#!/usr/bin/env python3
"""Writes every picture of the program folder: the device and module pictures (SVG, Draw
files through korvane-svg-to-draw, PNG through rsvg-convert), the scene backgrounds, the missing-picture box, the
tool bar strips, bitmaps, cursors and the application icon.

    make_art.py OUTPUT_FOLDER SVG_TO_DRAW PNG_TO_JPEG

OUTPUT_FOLDER receives the program folder's picture folders (RES/, SYSTEM/, box/, tune/, Help*/,
Backgrounds/ with backs.txt, icons/), samples/ (the pictures the sample documents embed) and
src/, the SVG each Draw file and PNG was made from (the tests compare against them).
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backgrounds  # noqa: E402
import bitmaps  # noqa: E402
import boards  # noqa: E402
import png_keyed  # noqa: E402
import pictures  # noqa: E402
import toolbars  # noqa: E402
import tune  # noqa: E402


class Writer:
    def __init__(self, out, svg_to_draw, png_to_jpeg):
        self.out = out
        self.svg_to_draw = svg_to_draw
        self.png_to_jpeg = png_to_jpeg
        self.jobs = []

    def _path(self, rel):
        path = os.path.join(self.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def source(self, rel, svg):
        path = self._path(os.path.join("src", rel + ".svg"))
        with open(path, "w", encoding="utf-8") as f:
            f.write(svg)
        return path

    def picture(self, rel, svg, size=None, background=None):
        """rel ends in .svg, .aff or .png; size (w, h) and background for PNGs."""
        ext = os.path.splitext(rel)[1].lower()
        if ext == ".svg":
            with open(self._path(rel), "w", encoding="utf-8") as f:
                f.write(svg)
            return
        src = self.source(rel, svg)
        dst = self._path(rel)
        if ext == ".aff":
            self.jobs.append([self.svg_to_draw, src, dst])
        elif ext == ".jpg":
            png = src[:-4] + ".png"
            self.jobs.append(["rsvg-convert", "-w", str(size[0]), "-h", str(size[1]), "-b", "white", "-o", png, src])
            self.jobs.append([self.png_to_jpeg, png, dst])
        elif ext == ".png":
            cmd = ["rsvg-convert", "-o", dst]
            if size:
                cmd += ["-w", str(size[0]), "-h", str(size[1])]
            if background:
                cmd += ["-b", background]
            self.jobs.append(cmd + [src])
        else:
            raise ValueError(rel)

    def icon(self, rel, svg, sizes):
        """An .ico file holding the picture at each size as a PNG image."""
        src = self.source(rel, svg)
        dst = self._path(rel)
        pngs = []
        for size in sizes:
            png = f"{src[:-4]}.{size}.png"
            self.jobs.append(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, src])
            pngs.append((size, png))

        def pack():
            images = []
            for size, png in pngs:
                with open(png, "rb") as f:
                    images.append((size, f.read()))
            # The icon directory: a 6-byte header, a 16-byte entry an image, then the images.
            out = struct.pack("<HHH", 0, 1, len(images))
            offset = 6 + 16 * len(images)
            for size, data in images:
                side = 0 if size >= 256 else size
                out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
                offset += len(data)
            with open(dst, "wb") as f:
                f.write(out + b"".join(data for _, data in images))
        self.jobs.append(pack)

    def text(self, rel, text):
        with open(self._path(rel), "w", encoding="utf-8") as f:
            f.write(text)

    def png_strip(self, rel, svgs, w, h, key, keep_aspect=False):
        """One PNG of the images side by side, each w x h, on the key colour."""
        parts = []
        for i, svg in enumerate(svgs):
            inner = svg[svg.index(">", svg.index("<svg")) + 1:svg.rindex("</svg>")]
            # Ids are made unique per image: every picture numbers its gradients alike.
            inner = inner.replace('id="', f'id="i{i}_').replace("url(#", f"url(#i{i}_")
            inner = inner.replace('xlink:href="#', f'xlink:href="#i{i}_')
            box = svg.split('viewBox="')[1].split('"')[0]
            aspect = "xMidYMid meet" if keep_aspect else "none"
            parts.append(f'<svg x="{i * w}" y="0" width="{w}" height="{h}" viewBox="{box}" '
                         f'preserveAspectRatio="{aspect}">{inner}</svg>')
        strip = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                 f'width="{w * len(svgs)}" height="{h}">{"".join(parts)}</svg>\n')
        src = self.source(rel, strip)
        flat = src[:-4] + ".rgba.png"
        dst = self._path(rel)
        self.jobs.append(["rsvg-convert", "-w", str(w * len(svgs)), "-h", str(h), "-o", flat, src])
        self.jobs.append(lambda: png_keyed.key(flat, dst, key))

    def run(self):
        for job in self.jobs:
            if callable(job):
                job()
            else:
                subprocess.run(job, check=True)


def main():
    out, svg_to_draw, png_to_jpeg = sys.argv[1:4]
    w = Writer(out, svg_to_draw, png_to_jpeg)
    for name, draw in pictures.picture_table():
        w.picture(os.path.join("RES", name), pictures.render(draw))
    w.picture(os.path.join("SYSTEM", "NONE.AFF"), pictures.render(pictures.missing_picture))
    # Not copied into the program folder: the samples carry these inside their documents.
    for name, draw in pictures.sample_pictures():
        w.picture(os.path.join("samples", name), pictures.render(draw))
    toolbars.write(w)
    bitmaps.write(w)
    boards.write(w)
    tune.write(w)
    backgrounds.write(w)
    w.run()


if __name__ == "__main__":
    main()
