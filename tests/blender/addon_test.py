"""The add-on in Blender itself (run by Blender: blender -b --factory-startup
--python-exit-code 1 --python addon_test.py -- SOURCE FACETOR FACEVIEW [ZIP]):
installed from its zip and enabled, its export of a scene of two objects
and two materials is byte for byte facetor's conversion of the same scene's
GLB with the same options, the selection alone likewise; a failed export
keeps the old file and says why; the import of the example cube gives its
six faces and one material for each material text."""

import contextlib
import json
import os
import subprocess
import sys
import tempfile
import zipfile

import bpy

try:
    import numpy  # noqa: F401  (Blender's glTF exporter needs it)
except ImportError:
    print("skipped: Blender's glTF exporter needs numpy (apt-get install python3-numpy)")
    sys.exit(77)

arguments = sys.argv[sys.argv.index("--") + 1:]
source, facetor, faceview = arguments[:3]
given_zip = arguments[3] if len(arguments) > 3 else None  # scripts/package blender's, where given
work = tempfile.mkdtemp(prefix="polykit35-test-")
failures = []


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures.append(what)


def read(path):
    with open(path, "rb") as file:
        return file.read()


# The zip that scripts/package blender made, or one made as it makes it:
# the add-on's folder.
package = given_zip or os.path.join(work, "io_polykit35.zip")
with contextlib.nullcontext() if given_zip else zipfile.ZipFile(package, "w") as archive:
    folder = os.path.join(source, "blender", "io_polykit35")
    for name in sorted(os.listdir(folder)) if archive else []:
        if name.endswith(".py"):
            archive.write(os.path.join(folder, name), "io_polykit35/" + name)
bpy.ops.preferences.addon_install(filepath=package, overwrite=True)
bpy.ops.preferences.addon_enable(module="io_polykit35")
check(hasattr(bpy.ops.export_scene, "polykit35") and hasattr(bpy.ops.import_scene, "polykit35"), "both operators exist")
preferences = bpy.context.preferences.addons["io_polykit35"].preferences
preferences.facetor_path = facetor
preferences.faceview_path = faceview

# Two objects, two materials.
bpy.ops.object.select_all(action="SELECT")
bpy.ops.object.delete()
for name, location, add in (("WALL", (0, 0, 0), bpy.ops.mesh.primitive_cube_add),
                            ("ROOF", (3, 1, 2), bpy.ops.mesh.primitive_cone_add)):
    add(location=location)
    material = bpy.data.materials.new(name)
    bpy.context.active_object.data.materials.append(material)
materials = os.path.join(work, "scene.mat")
with open(materials, "w") as file:
    file.write("WALL 0,shade,3,colour,1\nROOF 1,glow,5,colour,2\n")


def facetor_of_gltf(name, selection, options):
    glb = os.path.join(work, name + ".glb")
    bpy.ops.export_scene.gltf(filepath=glb, export_format="GLB", use_selection=selection)
    out = os.path.join(work, name + "-facetor.inc")
    done = subprocess.run([facetor, glb, out] + options, capture_output=True)
    check(done.returncode == 0, f"facetor converts the scene's GLB ({name}): {done.stderr.decode('latin-1')}")
    return read(out)


exported = os.path.join(work, "scene.inc")
bpy.ops.object.select_all(action="SELECT")
result = bpy.ops.export_scene.polykit35(filepath=exported, size=1000, materials=materials, name="scene")
check(result == {"FINISHED"}, "the export finishes")
expected = facetor_of_gltf("scene", False, ["-f1000", "-m" + materials, "-oscene"])
check(read(exported) == expected, "the export is facetor's conversion of the scene's GLB, byte for byte")
check(b"1,glow,5,colour,2" in expected and b"0,shade,3,colour,1" in expected, "both materials' texts are written")

# The selection alone, with -r, -n and -b.
bpy.ops.object.select_all(action="DESELECT")
bpy.data.objects["Cone"].select_set(True)
selected = os.path.join(work, "cone.inc")
bpy.ops.export_scene.polykit35(filepath=selected, use_selection=True, scale=2.5, reduce=True, normals=True,
                               order=False)
expected = facetor_of_gltf("cone", True, ["-s2.5", "-r", "-n", "-b", "-ocone"])
check(read(selected) == expected, "the selection's export is facetor's conversion of its GLB")

# A failure keeps the old file and says why.
with open(exported, "wb") as file:
    file.write(b"old output")
try:
    bpy.ops.export_scene.polykit35(filepath=exported, materials=os.path.join(work, "missing.mat"))
    failed = None
except RuntimeError as error:
    failed = str(error)
check(failed is not None and "Error Loading Materials File!" in failed, f"a failed export is an error: {failed}")
check(read(exported) == b"old output", "a failed export keeps the old file")
preferences.facetor_path = os.path.join(work, "no-facetor")
try:
    bpy.ops.export_scene.polykit35(filepath=exported)
    failed = None
except RuntimeError as error:
    failed = str(error)
check(failed is not None and "facetor was not found" in failed, f"a facetor not found is said: {failed}")
preferences.facetor_path = facetor

# The example cube back in: six faces, a material for each material text.
cube = os.path.join(work, "cube.inc")
subprocess.run([facetor, os.path.join(source, "examples", "cube.dxf"), cube,
                "-m" + os.path.join(source, "examples", "cube.mat")], check=True, capture_output=True)
before = set(bpy.data.objects)
check(bpy.ops.import_scene.polykit35(filepath=cube) == {"FINISHED"}, "the import finishes")
imported = [obj for obj in bpy.data.objects if obj not in before]
check(len(imported) == 1, "the import makes one object")
mesh = imported[0].data
check(len(mesh.polygons) == 6 and all(len(p.vertices) == 4 for p in mesh.polygons),
      f"the cube has its 6 faces of 4 corners: {[len(p.vertices) for p in mesh.polygons]}")
check(len(mesh.vertices) == 8, f"the cube's 8 corners (its 7 points and the origin): {len(mesh.vertices)}")
names = sorted(material.name for material in mesh.materials)
check(len(names) == 3 and "0,shade,7,colour,1:,label" in names and "1,glow,15,colour,2" in names,
      f"one material for each material text: {names}")
# The pictures' colours, as faceview's glTF gives each material text.
drawn = os.path.join(work, "cube.gltf")
subprocess.run([faceview, cube, drawn], check=True, capture_output=True)
pictures = {m["name"]: m["pbrMetallicRoughness"]["baseColorFactor"][:3] for m in json.loads(read(drawn))["materials"]}
check(all([round(c, 5) for c in material.diffuse_color[:3]] == [round(c, 5) for c in pictures[material.name]]
          for material in mesh.materials), "each material in the pictures' colour")
zs = [v.co.z for v in mesh.vertices]
check(max(zs) - min(zs) == 10, "the cube stands 10 high, +Z up")

if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
print("all checks passed")
