#!/usr/bin/env python3
"""Writes the benchmark inputs into a folder, the same bytes every time.

  ten.dxf         ten quadrilaterals as 3DFACEs (a run that is mostly its start)
  model.dxf       1,000 quadrilaterals as 3DFACEs on 2,002 points (4,000 edges)
  mesh.dxf        the same model as one polyface mesh
  points.dxf      3,000 one-edge surfaces (equal keys: the ordering's worst case)
  model-1mb.dxf, model-10mb.dxf, model-100mb.dxf
                  the model inside other entities (half before it, half after)
  strip-100mb.dxf 100 MB of entities, about a third of them 3DFACEs
  plan-100mb.dxf  the model inside 100 MB of a plan's entities: LINE, CIRCLE,
                  ARC, TEXT, SOLID, POINT and 2D POLYLINEs (about 65,000
                  polylines with 360,000 VERTEX records), as contour maps and
                  floor plans are
  plan-1gb.dxf    the same, 1 GB (only with --big: make_inputs.py --big FOLDER)
  inserts-20mb.dxf  the model among 148,860 INSERTs of one block of four
                  LINEs (a plan full of one symbol)
  torus.dxf       a closed torus of 1,000 quadrilateral 3DFACEs on 1,000 points
                  (normals in every direction: the ordering's usual work)
  torus.obj       the same torus as an OBJ file
  sphere-1m.obj   a sphere of 998,000 triangles in two materials, for -r
  bumpy-sphere-1m.obj  the same with twelve bumps round, for -r's quality
"""
import math
import os
import random
import sys


def group(code, value):
    return "%3d\r\n%s\r\n" % (code, value)


def face(layer, corners):
    text = group(0, "3DFACE") + group(8, layer)
    for k, (x, y, z) in enumerate(corners):
        text += group(10 + k, "%.4f" % x) + group(20 + k, "%.4f" % y) + group(30 + k, "%.4f" % z)
    return text


def strip_corners(i):
    return [(i, 0.0, 0.0), (i + 1, 0.0, 0.0), (i + 1, 0.0, 1.0), (i, 0.0, 1.0)]


def model_entities():
    return "".join(face("HULL%d" % (i % 7), strip_corners(i + 1)) for i in range(1000))


def mesh_entities():
    vertices = [(i + 1, 0.0, z) for i in range(1001) for z in (0.0, 1.0)]
    text = group(0, "POLYLINE") + group(8, "HULL") + group(66, 1) + group(70, 64) + group(71, len(vertices)) + group(72, 1000)
    for (x, y, z) in vertices:
        text += group(0, "VERTEX") + group(8, "HULL") + group(10, "%.4f" % x) + group(20, "%.4f" % y) + group(30, "%.4f" % z) + group(70, 192)
    for i in range(1000):
        a, b = 2 * i + 1, 2 * i + 3
        text += group(0, "VERTEX") + group(8, "HULL") + group(10, "0.0") + group(20, "0.0") + group(30, "0.0") + group(70, 128)
        text += group(71, a) + group(72, b) + group(73, b + 1) + group(74, a + 1)
    return text + group(0, "SEQEND") + group(8, "HULL")


def point_entities():
    return "".join(face("DOTS", [(p, 2.0, 3.0), (7.0, 7.0, 7.0), (p, 2.0, 3.0), (7.0, 7.0, 7.0)])
                   for p in (1 + (i % 2997) for i in range(3000)))


def torus_points(rings=40, segments=25, big=60.0, small=20.0):
    """A closed torus: `rings` around the axis, `segments` around the tube."""
    points = []
    for i in range(rings):
        u = 2 * math.pi * i / rings
        for j in range(segments):
            v = 2 * math.pi * j / segments
            r = big + small * math.cos(v)
            points.append((r * math.cos(u), small * math.sin(v), r * math.sin(u)))
    quads = []
    for i in range(rings):
        for j in range(segments):
            a = i * segments + j
            b = ((i + 1) % rings) * segments + j
            c = ((i + 1) % rings) * segments + (j + 1) % segments
            d = i * segments + (j + 1) % segments
            quads.append((a, d, c, b))
    return points, quads


def torus_dxf():
    points, quads = torus_points()
    # OBJ's Y is up; a drawing's Z is: (x, y, z) is drawn at (x, -z, y).
    return drawing("".join(face("RING%d" % (k % 5), [(points[i][0], -points[i][2], points[i][1]) for i in q])
                           for k, q in enumerate(quads)))


def torus_obj():
    points, quads = torus_points()
    text = "# a torus of %d quadrilaterals\n" % len(quads)
    text += "".join("v %.4f %.4f %.4f\n" % p for p in points)
    text += "".join("f %d %d %d %d\n" % tuple(k + 1 for k in q) for q in quads)
    return text


def sphere_obj(rings=500, segments=1000, radius=100.0, bumps=0):
    """A UV sphere, its northern half on one material, its southern on another;
    with `bumps`, its radius rises and falls by a tenth that many times round."""
    out = []
    for i in range(1, rings):
        t = math.pi * i / rings
        for j in range(segments):
            p = 2 * math.pi * j / segments
            r = radius * (1 + 0.1 * math.sin(bumps * t) * math.sin(bumps * p)) if bumps else radius
            out.append("v %.5f %.5f %.5f\n" % (r * math.sin(t) * math.cos(p), r * math.cos(t), r * math.sin(t) * math.sin(p)))
    out.append("v 0 %.5f 0\nv 0 %.5f 0\n" % (radius, -radius))
    top = (rings - 1) * segments + 1
    bottom = top + 1

    def vertex(i, j):
        return (i - 1) * segments + j % segments + 1

    for name, first, last in (("North", 1, rings // 2), ("South", rings // 2, rings - 1)):
        out.append("usemtl %s\n" % name)
        for i in range(first, last):
            for j in range(segments):
                a, b, c, d = vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1), vertex(i + 1, j)
                out.append("f %d %d %d\nf %d %d %d\n" % (a, c, b, a, d, c))
        for j in range(segments):
            if name == "North":
                out.append("f %d %d %d\n" % (top, vertex(1, j + 1), vertex(1, j)))
            else:
                out.append("f %d %d %d\n" % (bottom, vertex(rings - 1, j), vertex(rings - 1, j + 1)))
    return "".join(out)


def placed(name, layer, x, y, z="0.0"):
    """An entity's name, layer and first point."""
    return group(0, name) + group(8, layer) + group(10, "%.6f" % x) + group(20, "%.6f" % y) + group(30, z)


def line(layer, x, y, x2, y2):
    return placed("LINE", layer, x, y) + group(11, "%.6f" % x2) + group(21, "%.6f" % y2) + group(31, "0.0")


def filler(rng, size):
    """Other entities: lines, circles, texts and arcs, none a mesh."""
    parts = []
    total = 0
    while total < size:
        kind = rng.randrange(4)
        layer = "LAYER_%d" % rng.randrange(40)
        x, y = rng.uniform(-500, 500), rng.uniform(-500, 500)
        if kind == 0:
            text = line(layer, x, y, x + 1, y + 1)
        elif kind == 1:
            text = placed("CIRCLE", layer, x, y) + group(40, "%.6f" % rng.uniform(1, 50))
        elif kind == 2:
            text = placed("TEXT", layer, x, y) + group(40, "2.5") \
                + group(1, "Note %d on the drawing" % rng.randrange(100000))
        else:
            text = placed("ARC", layer, x, y) + group(40, "%.6f" % rng.uniform(1, 50)) + group(50, "0.0") \
                + group(51, "90.0")
        parts.append(text)
        total += len(text)
    return "".join(parts)


def plan_filler(rng, size):
    """A plan's entities: lines, circles, arcs, texts, solids, points and 2D
    polylines (flags 0 or 1: open or closed, never a mesh)."""
    parts = []
    total = 0
    while total < size:
        kind = rng.randrange(100)
        layer = "PLAN_%d" % rng.randrange(60)
        x, y = rng.uniform(-5000, 5000), rng.uniform(-5000, 5000)
        if kind < 45:
            text = line(layer, x, y, x + rng.uniform(-9, 9), y + rng.uniform(-9, 9))
        elif kind < 55:
            text = placed("CIRCLE", layer, x, y) + group(40, "%.6f" % rng.uniform(1, 50))
        elif kind < 65:
            text = placed("ARC", layer, x, y) + group(40, "%.6f" % rng.uniform(1, 50)) \
                + group(50, "%.1f" % rng.uniform(0, 180)) + group(51, "%.1f" % rng.uniform(180, 360))
        elif kind < 75:
            text = placed("TEXT", layer, x, y) + group(40, "2.5") + group(1, "Room %d" % rng.randrange(10000))
        elif kind < 80:
            text = group(0, "SOLID") + group(8, layer)
            for k in range(4):
                text += group(10 + k, "%.6f" % (x + (k % 2))) + group(20 + k, "%.6f" % (y + k // 2)) + group(30 + k, "0.0")
        elif kind < 89:
            text = placed("POINT", layer, x, y)
        else:
            elevation = "%.1f" % rng.choice((0, 0, 5, 10, 15, 20))
            text = group(0, "POLYLINE") + group(8, layer) + group(66, 1) + group(10, "0.0") + group(20, "0.0") \
                + group(30, elevation) + group(70, rng.choice((0, 1)))
            for _ in range(rng.randrange(2, 10)):
                x, y = x + rng.uniform(-20, 20), y + rng.uniform(-20, 20)
                text += placed("VERTEX", layer, x, y, elevation)
                if rng.randrange(4) == 0:
                    text += group(42, "%.6f" % rng.uniform(-1, 1))
            text += group(0, "SEQEND") + group(8, layer)
        parts.append(text)
        total += len(text)
    return "".join(parts)


def drawing(entities):
    return group(0, "SECTION") + group(2, "ENTITIES") + entities + group(0, "ENDSEC") + group(0, "EOF")


def inserts_drawing(model, count=148_860):
    """The model among `count` INSERTs of a block of four LINEs (a plan's
    doors), as a CAD program writes a plan full of one symbol."""
    door = "".join(line("0", *ends) for ends in ((0, 0, 0.9, 0), (0.9, 0, 0.9, 2.1), (0.9, 2.1, 0, 2.1), (0, 2.1, 0, 0)))
    blocks = (group(0, "SECTION") + group(2, "BLOCKS") + group(0, "BLOCK") + group(8, "0") + group(2, "DOOR") +
              group(70, "0") + group(10, "0.0") + group(20, "0.0") + group(30, "0.0") + group(3, "DOOR") + door +
              group(0, "ENDBLK") + group(8, "0") + group(0, "ENDSEC"))
    inserts = [group(0, "INSERT") + group(8, "DOORS") + group(2, "DOOR") + group(10, "%.4f" % (i % 400 * 3.7)) +
               group(20, "%.4f" % (i // 400 * 2.9)) + group(30, "0.0") + group(41, "1.0") + group(42, "1.0") +
               group(43, "1.0") + group(50, "%.1f" % (i % 4 * 90)) for i in range(count)]
    half = count // 2
    return (blocks + group(0, "SECTION") + group(2, "ENTITIES") + "".join(inserts[:half]) + model +
            "".join(inserts[half:]) + group(0, "ENDSEC") + group(0, "EOF"))


def write(folder, name, text):
    with open(os.path.join(folder, name), "w", newline="") as out:
        out.write(text)


def write_plan(folder, name, size, rng, model):
    """The model inside a plan of `size` bytes, half before it, half after,
    written a piece at a time (the 1 GB plan is not held in memory)."""
    with open(os.path.join(folder, name), "w", newline="") as out:
        out.write(group(0, "SECTION") + group(2, "ENTITIES"))
        for half in (0, 1):
            for _ in range(size // 2 // 10_000_000 or 1):
                out.write(plan_filler(rng, min(size // 2, 10_000_000)))
            if half == 0:
                out.write(model)
        out.write(group(0, "ENDSEC") + group(0, "EOF"))


def main(folder, big=False):
    os.makedirs(folder, exist_ok=True)
    if big:
        write_plan(folder, "plan-1gb.dxf", 1_000_000_000, random.Random(1995), model_entities())
        return
    rng = random.Random(1994)
    model = model_entities()
    write(folder, "ten.dxf", drawing("".join(face("HULL", strip_corners(i + 1)) for i in range(10))))
    write(folder, "model.dxf", drawing(model))
    write(folder, "mesh.dxf", drawing(mesh_entities()))
    write(folder, "points.dxf", drawing(point_entities()))
    write(folder, "torus.dxf", torus_dxf())
    write(folder, "torus.obj", torus_obj())
    write(folder, "sphere-1m.obj", sphere_obj())
    write(folder, "bumpy-sphere-1m.obj", sphere_obj(bumps=12))
    for megabytes in (1, 10, 100):
        half = filler(rng, megabytes * 500_000)
        write(folder, "model-%dmb.dxf" % megabytes, drawing(half + model + half))
    parts = []
    total = 0
    while total < 100_000_000:
        chunk = filler(rng, 2000) + "".join(face("ROOF", strip_corners(rng.randrange(100))) for _ in range(4))
        parts.append(chunk)
        total += len(chunk)
    write(folder, "strip-100mb.dxf", drawing("".join(parts)))
    write_plan(folder, "plan-100mb.dxf", 100_000_000, random.Random(1995), model)
    write(folder, "inserts-20mb.dxf", inserts_drawing(model))


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if a != "--big"]
    main(arguments[0] if arguments else "bench-inputs", big="--big" in sys.argv[1:])
