"""An object as faceview writes it out as glTF, read back into a Blender
mesh: its surfaces as polygons (each one's triangles, a fan from its first
corner, joined again by the corner counts in extras.faces), its lines as
edges and its points as vertices, one material for each material text in
the pictures' colours. glTF's +Y up becomes Blender's +Z up."""

import base64
import json
import struct

import bpy


class DrawnObject:
    def __init__(self):
        self.name = "object"
        self.points = []          # (x, y, z) in Blender's axes
        self.materials = []       # (name, (r, g, b)) in glTF's linear colours
        self.polygons = []        # (point numbers, material number)
        self.edges = []           # (point, point)
        self.loose = []           # points drawn as points


def _buffer(document):
    uri = document["buffers"][0].get("uri", "")
    prefix = "base64,"
    if uri.startswith("data:") and prefix in uri:
        return base64.b64decode(uri[uri.index(prefix) + len(prefix):])
    raise ValueError("the glTF file's buffer is not inside it")


def _accessor(document, data, index, kind):
    accessor = document["accessors"][index]
    view = document["bufferViews"][accessor["bufferView"]]
    start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
    count = accessor["count"] * (3 if accessor["type"] == "VEC3" else 1)
    return struct.unpack_from("<%d%s" % (count, kind), data, start)


def _fans(indices, sizes):
    """The polygons whose fans the triangles are; one per triangle where the
    sizes are not given (a glTF file that faceview did not write)."""
    triangles = [indices[k:k + 3] for k in range(0, len(indices) - 2, 3)]
    if sizes is None or sum(max(size - 2, 0) for size in sizes) != len(triangles):
        return [list(triangle) for triangle in triangles]
    polygons, at = [], 0
    for size in sizes:
        fan = triangles[at:at + size - 2]
        at += size - 2
        polygons.append([fan[0][0], fan[0][1]] + [triangle[2] for triangle in fan])
    return polygons


def read_gltf(path):
    with open(path, "rb") as file:
        document = json.loads(file.read().decode("utf-8"))
    data = _buffer(document)
    drawn = DrawnObject()
    scenes = document.get("scenes") or [{}]
    drawn.name = scenes[0].get("name") or "object"
    positions = _accessor(document, data, 0, "f")
    for k in range(0, len(positions), 3):
        x, y, z = positions[k:k + 3]
        drawn.points.append((x, -z, y))
    for material in document.get("materials", []):
        colour = material.get("pbrMetallicRoughness", {}).get("baseColorFactor", [0.8, 0.8, 0.8, 1])
        drawn.materials.append((material.get("name", "material"), tuple(colour[:3])))
    for mesh in document.get("meshes", []):
        for primitive in mesh.get("primitives", []):
            indices = _accessor(document, data, primitive["indices"], "I")
            mode = primitive.get("mode", 4)
            material = primitive.get("material", 0)
            if mode == 4:
                sizes = primitive.get("extras", {}).get("faces")
                for polygon in _fans(indices, sizes):
                    drawn.polygons.append((polygon, material))
            elif mode == 1:
                drawn.edges.extend(tuple(indices[k:k + 2]) for k in range(0, len(indices) - 1, 2))
            elif mode == 0:
                drawn.loose.extend(indices)
    return drawn


def _material(name, colour):
    material = bpy.data.materials.new(name)
    material.diffuse_color = (colour[0], colour[1], colour[2], 1.0)
    material.use_nodes = True
    shader = material.node_tree.nodes.get("Principled BSDF")
    if shader is not None:
        shader.inputs["Base Color"].default_value = (colour[0], colour[1], colour[2], 1.0)
    return material


def build(drawn, collection):
    """A mesh object of the drawn object, linked into `collection`; only the
    points that a surface, line or point uses become vertices."""
    used = sorted({n for polygon, _ in drawn.polygons for n in polygon} |
                  {n for edge in drawn.edges for n in edge} | set(drawn.loose))
    number = {point: k for k, point in enumerate(used)}
    faces, face_materials, edges = [], [], [tuple(number[n] for n in edge) for edge in drawn.edges]
    for polygon, material in drawn.polygons:
        ring = [number[n] for n in polygon]
        ring = [n for k, n in enumerate(ring) if n != ring[k - 1]] if len(ring) > 1 else ring
        if len(set(ring)) >= 3 and len(set(ring)) == len(ring):
            faces.append(ring)
            face_materials.append(material)
        elif len(set(ring)) == 2:
            edges.append(tuple(sorted(set(ring))))
    mesh = bpy.data.meshes.new(drawn.name)
    mesh.from_pydata([drawn.points[n] for n in used], edges, faces)
    for name, colour in drawn.materials:
        mesh.materials.append(_material(name, colour))
    for polygon, material in zip(mesh.polygons, face_materials):
        polygon.material_index = material
    mesh.update()
    obj = bpy.data.objects.new(drawn.name, mesh)
    collection.objects.link(obj)
    return obj
