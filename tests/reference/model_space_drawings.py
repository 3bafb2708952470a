#!/usr/bin/python3
"""Writes small drawings through the ezdxf library for the tests of what
`facetor -g` reads: blocks placed every way an INSERT places them (moved,
scaled, turned, seen along another extrusion, in arrays, nested, on layer
"0" taking the insert's layer), polygon meshes open and closed, MESH
entities, and the same drawings as R12 and as binary DXF.

Usage: model_space_drawings.py FOLDER
Exit status 77 when ezdxf is not installed.
"""
import math
import os
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(77)


def cube(layout, size, layer="0"):
    """Six quadrilaterals of a cube from the origin."""
    s = size
    corners = [(0, 0, 0), (s, 0, 0), (s, s, 0), (0, s, 0), (0, 0, s), (s, 0, s), (s, s, s), (0, s, s)]
    for ring in ((0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)):
        layout.add_3dface([corners[k] for k in ring], dxfattribs={"layer": layer})


def blocks(version):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    block = doc.blocks.new("CUBE", base_point=(0.5, 0.5, 0))
    cube(block, 10)
    block.add_3dface([(0, 0, 12), (10, 0, 12), (10, 10, 12)], dxfattribs={"layer": "KEEP"})
    pair = doc.blocks.new("PAIR")
    pair.add_blockref("CUBE", (0, 0, 0))
    pair.add_blockref("CUBE", (30, 0, 0), dxfattribs={"layer": "BLUE", "rotation": 20})
    unused = doc.blocks.new("UNUSED")
    cube(unused, 99, "NEVER")

    msp.add_blockref("CUBE", (100, 0, 0), dxfattribs={"xscale": 2, "yscale": 2, "zscale": 2})
    msp.add_blockref("CUBE", (0, 100, 0), dxfattribs={"rotation": 30, "layer": "TURNED"})
    extrusion = (0.3, -0.4, math.sqrt(1 - 0.25))
    msp.add_blockref("CUBE", (-50, 20, 5), dxfattribs={
        "xscale": 1, "yscale": 2, "zscale": 3, "rotation": 45, "extrusion": extrusion})
    grid = msp.add_blockref("CUBE", (300, 0, 0), dxfattribs={"rotation": 15, "layer": "GRID"})
    grid.grid(size=(2, 3), spacing=(40, 30))
    msp.add_blockref("PAIR", (200, 200, 0), dxfattribs={"layer": "RED", "rotation": 90})
    msp.add_3dface([(0, 0, 0), (7, 0, 0), (7, 7, 3)], dxfattribs={"layer": "Tavolo 3"})
    msp.add_3dface([(0, 0, 5), (7, 0, 5), (7, 7, 5), (0, 7, 5)], dxfattribs={"layer": "Tavolo"})
    doc.layout("Layout1").add_3dface([(1, 1, 1), (2, 1, 1), (2, 2, 1)], dxfattribs={"layer": "PAPER"})
    return doc


def add_polymesh(layout, m, n, closed_m, closed_n, at, layer):
    mesh = layout.add_polymesh(size=(m, n), dxfattribs={"layer": layer})
    for i in range(m):
        for j in range(n):
            if closed_m:  # a ring round the Z axis, its rows climbing
                angle = 2 * math.pi * i / m
                radius = 20 + 5 * math.cos(2 * math.pi * j / n) if closed_n else 20
                z = 5 * math.sin(2 * math.pi * j / n) if closed_n else 4 * j
                point = (at[0] + radius * math.cos(angle), at[1] + radius * math.sin(angle), z)
            else:
                point = (at[0] + 6 * j, at[1] + 7 * i, 3 * math.sin(i + j))
            mesh.set_mesh_vertex((i, j), point)
    flags = mesh.dxf.flags
    if closed_m:
        flags |= 1
    if closed_n:
        flags |= 32
    mesh.dxf.flags = flags


def add_mesh(layout, at, layer):
    mesh = layout.add_mesh(dxfattribs={"layer": layer})
    x, y = at
    with mesh.edit_data() as data:
        data.vertices = [(x, y, 0), (x + 10, y, 0), (x + 10, y + 10, 2), (x, y + 10, 0), (x + 5, y + 15, 4),
                         (x + 20, y + 5, 1)]
        data.faces = [(0, 1, 2), (0, 2, 4, 3), (1, 5, 2, 4, 0)]


def meshes():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    add_polymesh(msp, 4, 5, False, False, (0, 0), "OPEN")
    add_polymesh(msp, 8, 1, True, False, (100, 0), "BAND")
    add_polymesh(msp, 8, 6, True, True, (200, 0), "RING")
    add_mesh(msp, (0, 100), "MESH")
    block = doc.blocks.new("MESHES")
    add_mesh(block, (0, 0), "0")
    add_polymesh(block, 3, 3, False, False, (0, 30), "0")
    msp.add_blockref("MESHES", (50, 150, 10), dxfattribs={"layer": "PLACED", "rotation": 60, "xscale": 1.5})
    return doc


def main():
    folder = sys.argv[1]
    blocks("R2000").saveas(os.path.join(folder, "blocks-r2000.dxf"))
    blocks("R12").saveas(os.path.join(folder, "blocks-r12.dxf"))
    blocks("R2000").saveas(os.path.join(folder, "blocks-r2000-binary.dxf"), fmt="bin")
    blocks("R12").saveas(os.path.join(folder, "blocks-r12-binary.dxf"), fmt="bin")
    meshes().saveas(os.path.join(folder, "meshes.dxf"))
    meshes().saveas(os.path.join(folder, "meshes-binary.dxf"), fmt="bin")
    return 0


if __name__ == "__main__":
    sys.exit(main())
