#!/usr/bin/env python3
"""Checks on faceview's pictures, for the end-to-end tests.

  svg_check.py census PICTURE.svg
      Parses the picture with an XML parser and prints, for each panel, how
      many polygons, lines, circles and rects (squares of mapped surfaces)
      it draws: "top 6 0 0 0".
  svg_check.py shades PICTURE.svg PICTURE.png PANEL
      Prints the number of pixels of the PNG (a rasterisation of the
      picture at its own size) that differ from the page background, and
      the number of distinct colours that each cover at least 2% of the
      panel's square, the panel's white excepted: "pixels 123456 shades 3".
"""
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

SVG = "{http://www.w3.org/2000/svg}"


def panels(svg_path):
    root = ElementTree.parse(svg_path).getroot()
    assert root.tag == SVG + "svg", root.tag
    for group in root.findall(SVG + "g"):
        if group.get("id") not in (None, "legend"):
            yield group


def census(svg_path):
    for panel in panels(svg_path):
        counts = [len(panel.findall(f"{SVG}g/{SVG}{kind}")) for kind in ("polygon", "line", "circle", "rect")]
        print(panel.get("id"), *counts)


def read_png(path):
    """Width, height and rows of RGB(A) pixel tuples of an 8-bit PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        filter_type = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            upper_left = previous[x - channels] if x >= channels else 0
            if filter_type == 1:
                line[x] = (line[x] + left) & 255
            elif filter_type == 2:
                line[x] = (line[x] + up) & 255
            elif filter_type == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif filter_type == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else upper_left)
                line[x] = (line[x] + predictor) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def shades(svg_path, png_path, panel_id):
    panel = next(p for p in panels(svg_path) if p.get("id") == panel_id)
    left, top = (float(v) for v in re.match(r"translate\(([\d.]+),([\d.]+)\)", panel.get("transform")).groups())
    size = float(panel.find(SVG + "rect").get("width"))
    width, height, rows = read_png(png_path)
    background = rows[0][0]
    drawn = sum(1 for row in rows for pixel in row if pixel != background)
    counts = {}
    for y in range(int(top) + 1, int(top + size) - 1):
        for x in range(int(left) + 1, int(left + size) - 1):
            counts[rows[y][x]] = counts.get(rows[y][x], 0) + 1
    area = (size - 2) ** 2
    big = [c for c, n in counts.items() if n >= 0.02 * area and c != (255, 255, 255)]
    print("pixels", drawn, "shades", len(big))


if __name__ == "__main__":
    if sys.argv[1] == "census":
        census(sys.argv[2])
    else:
        shades(sys.argv[2], sys.argv[3], sys.argv[4])
