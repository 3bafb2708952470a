#!/usr/bin/python3
"""Checks what `facetor -g` wrote against what the ezdxf library reads from
the same drawing (text or binary), with the converter's transform (no
options): the model space as a CAD program shows it, every block placed by
an INSERT expanded (array inserts too; entities on layer "0" in a block
take the insert's layer). Every 3DFACE, polyface face, polygon-mesh
quadrilateral and MESH face becomes a ring of output coordinates; rings
are compared as multisets (the converter orders surfaces). With a console
text, the layers it lists are compared with the layers of those entities.

Usage: ezdxf_compare.py DRAWING OBJECT_FILE [CONSOLE_TEXT]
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


def mesh_ring(points):
    """A mesh face without a corner repeated next to itself; none where
    fewer than three corners remain."""
    ring = []
    for p in points:
        if not ring or ring[-1] != p:
            ring.append(p)
    while len(ring) > 1 and ring[-1] == ring[0]:
        ring.pop()
    return tuple(ring) if len(ring) >= 3 else None


def polygon_mesh_rings(entity):
    flags = entity.dxf.flags
    vertices = list(entity.vertices)
    control = [v for v in vertices if v.dxf.flags & 16]
    surface = [v for v in vertices if not v.dxf.flags & 16]
    m, n = entity.dxf.m_count, entity.dxf.n_count
    sm, sn = entity.dxf.get("m_smooth_density", 0), entity.dxf.get("n_smooth_density", 0)
    if flags & 4 and sm >= 2 and sn >= 2 and control and len(surface) >= sm * sn:
        grid, m, n = surface, sm, sn
    else:
        grid = control + surface
    points = [model_point(v.dxf.location) for v in grid[: m * n]]
    rows = m if flags & 1 else m - 1
    columns = n if flags & 32 else n - 1
    for i in range(max(rows, 0)):
        for j in range(max(columns, 0)):
            i1, j1 = (i + 1) % m, (j + 1) % n
            ring = mesh_ring([points[i * n + j], points[i * n + j1], points[i1 * n + j1], points[i1 * n + j]])
            if ring:
                yield ring


def model_space(entities, inherited=None):
    """The drawn entities with their layers, inserts expanded."""
    for entity in entities:
        if not entity.dxf.hasattr("layer") and entity.dxftype() != "INSERT":
            continue  # not a drawn entity (3DLINE of old drawings, tables)
        layer = entity.dxf.get("layer", "0")
        if layer == "0" and inherited is not None:
            layer = inherited
        if entity.dxftype() == "INSERT":
            copies = entity.multi_insert() if entity.mcount > 1 else [entity]
            for copy in copies:
                yield from model_space(copy.virtual_entities(), layer)
        else:
            yield entity, layer


def expected_drawing(path):
    doc = ezdxf.readfile(path)
    rings, layers = [], set()
    for entity, layer in model_space(doc.modelspace()):
        kind = entity.dxftype()
        if kind in ("3DFACE", "POLYLINE", "MESH"):
            layers.add(layer)
        if kind == "3DFACE":
            p = [model_point(entity.dxf.get("vtx%d" % k, (0, 0, 0))) for k in range(4)]
            if p[0] == p[2]:
                rings.append((p[0],))
            elif p[3] == p[0] or p[3] == p[2]:
                rings.append(tuple(p[:3]))
            else:
                rings.append(tuple(p))
        elif kind == "POLYLINE" and entity.is_poly_face_mesh:
            for face in entity.faces():
                corners = [model_point(v.dxf.location) for v in face[:-1]]
                if corners:
                    rings.append(tuple(corners))
        elif kind == "POLYLINE" and entity.is_polygon_mesh:
            rings.extend(polygon_mesh_rings(entity))
        elif kind == "MESH":
            points = [model_point(v) for v in entity.vertices]
            for face in entity.faces:
                ring = mesh_ring([points[i] for i in face])
                if ring:
                    rings.append(ring)
    return rings, layers


def listed_layers(path):
    """The layers under "Materials Found (Layers):" of a console text."""
    text = open(path, "rb").read().decode("latin-1")
    listing = text.split("Materials Found (Layers):\r\n", 1)[1].split("\r\n\r\n", 1)[0]
    return set(listing.split("\r\n")) if listing else set()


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
    rings, layers = expected_drawing(sys.argv[1])
    expected = collections.Counter(rings)
    written = collections.Counter(written_rings(sys.argv[2]))
    status = 0
    if expected != written:
        print("ezdxf only:", list((expected - written).items())[:5])
        print("facetor only:", list((written - expected).items())[:5])
        status = 1
    if len(sys.argv) > 3 and listed_layers(sys.argv[3]) != layers:
        print("layers: ezdxf", sorted(layers), "facetor", sorted(listed_layers(sys.argv[3])))
        status = 1
    if status == 0:
        print("%d surfaces agree" % sum(written.values()))
    return status


if __name__ == "__main__":
    sys.exit(main())
