#!/usr/bin/python3
"""Checks what `facetor -g` wrote against what the ezdxf library reads from
the same drawing, with the converter's transform (no options): every
3DFACE and every polyface face (block definitions included) as a ring of
output coordinates, compared as multisets (the converter orders surfaces).

Usage: ezdxf_compare.py DRAWING OBJECT_FILE
Exit status 0 when they agree, 1 with the differences otherwise, 77 when
ezdxf is not installed.
"""
import collections
import os
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(77)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import facetor_reference as reference  # noqa: E402


def fixed16(value):
    """The Fixed16 value of a number as the drawing wrote it (ezdxf keeps
    the float; its shortest text is the text of the drawing)."""
    text = repr(float(value))
    if "e" in text or "E" in text:
        mantissa, exponent = text.lower().split("e")
        sign = "-" if mantissa.startswith("-") else ""
        mantissa = mantissa.lstrip("-")
        whole, _, fraction = mantissa.partition(".")
        digits, point = whole + fraction, len(whole) + int(exponent)
        if point <= 0:
            text = sign + "0." + "0" * -point + digits
        elif point >= len(digits):
            text = sign + digits + "0" * (point - len(digits))
        else:
            text = sign + digits[:point] + "." + digits[point:]
    return reference.parse_fixed(reference.Text(text.encode()), 0)


def whole(value):
    r = (fixed16(value) * 65536 + (1 << 31)) >> 32
    return reference.s16(r)


def model_point(vertex):
    x, y, z = vertex
    return (whole(x), reference.s32(-whole(z)), whole(y))


def expected_rings(path):
    doc = ezdxf.readfile(path)
    rings = []
    for layout in doc.layouts_and_blocks():
        for entity in layout:
            if entity.dxftype() == "3DFACE":
                p = [model_point(entity.dxf.get("vtx%d" % k, (0, 0, 0))) for k in range(4)]
                if p[0] == p[2]:
                    rings.append((p[0],))
                elif p[3] == p[0] or p[3] == p[2]:
                    rings.append(tuple(p[:3]))
                else:
                    rings.append(tuple(p))
            elif entity.dxftype() == "POLYLINE" and entity.is_poly_face_mesh:
                for face in entity.faces():
                    corners = [model_point(v.dxf.location) for v in face[:-1]]
                    if corners:
                        rings.append(tuple(corners))
    return rings


def written_rings(path):
    lines = open(path, "rb").read().decode("latin-1").split("\r\n")
    points = [(0, 0, 0)]
    rings = []
    for line in lines:
        text = line.strip()
        if not text.startswith("dw ") or "dup" in text:
            continue
        body = text[3:]
        if "; point" in body:
            points.append(tuple(int(v) for v in body.split(";")[0].split(",")))
        elif body.count(",") >= 5 and not body.startswith("-1"):
            fields = body.split(",")[5:]  # after the default material text
            if len(fields) >= 7:
                fields = fields[:-3]  # the normal fields of a shaded surface
            indices = [int(v) for v in fields[:-1]]  # the ring, without its closing index
            rings.append(tuple(points[i] for i in indices))
    return rings


def main():
    expected = collections.Counter(expected_rings(sys.argv[1]))
    written = collections.Counter(written_rings(sys.argv[2]))
    if expected == written:
        print("%d surfaces agree" % sum(written.values()))
        return 0
    print("ezdxf only:", list((expected - written).items())[:5])
    print("facetor only:", list((written - expected).items())[:5])
    return 1


if __name__ == "__main__":
    sys.exit(main())
