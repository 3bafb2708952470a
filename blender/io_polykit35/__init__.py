"""File > Export and File > Import of the POLYKIT35 object format (.inc).

The export writes the scene (or the selected objects) as a GLB file with
Blender's own glTF exporter and its default settings, and converts that
with facetor; the import draws the object back out as glTF with faceview
and builds a mesh of its surfaces. Both programs are found on the PATH, or
where the add-on's preferences say.
"""

bl_info = {
    "name": "POLYKIT35 object format (.inc)",
    "author": "facetor",
    "version": (0, 4, 0),
    "blender": (3, 4, 0),
    "location": "File > Import-Export",
    "description": "Export objects as POLYKIT35 object include files through facetor, import them through faceview",
    "category": "Import-Export",
}

import os

import bpy
from bpy.props import BoolProperty, FloatProperty, IntProperty, StringProperty
from bpy_extras.io_utils import ExportHelper, ImportHelper

from . import object_mesh, tools


class Polykit35Preferences(bpy.types.AddonPreferences):
    bl_idname = __package__

    facetor_path: StringProperty(
        name="facetor", subtype="FILE_PATH", default="",
        description="The facetor program; empty: the one on the PATH")
    faceview_path: StringProperty(
        name="faceview", subtype="FILE_PATH", default="",
        description="The faceview program; empty: the one on the PATH")

    def draw(self, context):
        self.layout.prop(self, "facetor_path")
        self.layout.prop(self, "faceview_path")


def program(operator, context, name):
    """facetor or faceview, where the preferences name it or on the PATH;
    none, and the error reported, where it is not found."""
    setting = getattr(context.preferences.addons[__package__].preferences, name + "_path")
    path = tools.find_program(name, setting)
    if path is None:
        operator.report({"ERROR"}, tools.not_found(name))
    return path


def report_run(operator, run):
    """facetor's console text as information (not where it failed: its
    message then ends the report, without the usage text after it), its
    warnings as warnings."""
    for line in run.out.splitlines() if run.status == 0 else []:
        if line.strip():
            operator.report({"INFO"}, line.strip())
    for line in run.err.splitlines():
        if line.strip():
            operator.report({"WARNING"}, line.strip())


class ExportPolykit35(bpy.types.Operator, ExportHelper):
    """Write the objects as a POLYKIT35 object include file, converted by facetor"""

    bl_idname = "export_scene.polykit35"
    bl_label = "Export POLYKIT35"
    bl_options = {"PRESET"}

    filename_ext = ".inc"
    filter_glob: StringProperty(default="*.inc", options={"HIDDEN"})

    use_selection: BoolProperty(name="Selected Objects", default=False,
                                description="Export the selected objects only")
    size: IntProperty(name="Size", default=0, min=0, max=32767,
                      description="-f: the model's largest extent in output units; 0: the scale below")
    scale: FloatProperty(name="Scale", default=1.0, precision=4,
                         description="-s: the scale factor (where Size is 0)")
    reduce: BoolProperty(name="Reduce", default=False,
                         description="-r: reduce the model until it fits the object format")
    reduce_target: IntProperty(name="Most Surfaces", default=0, min=0,
                               description="-r#: reduce to at most this many surfaces; 0: as many as fit")
    materials: StringProperty(name="Materials List", subtype="FILE_PATH", default="",
                              description="-m: the material text of each layer (a layer is a Blender material's name)")
    keep_listed_layers: BoolProperty(name="Listed Layers Only", default=False,
                                     description="-l: keep only the layers that the materials list names")
    normals: BoolProperty(name="Normals", default=False,
                          description="-n: write the computed surface normals instead of 0,0,0")
    order: BoolProperty(name="Order Surfaces", default=True,
                        description="Order the surfaces (off: -b)")
    name: StringProperty(name="Object Name", default="",
                         description="-o: the object name of the labels; empty: from the file's name")

    def execute(self, context):
        facetor = program(self, context, "facetor")
        if facetor is None:
            return {"CANCELLED"}
        with tools.scratch_folder() as scratch:
            scene = os.path.join(scratch, "scene.glb")
            bpy.ops.export_scene.gltf(filepath=scene, export_format="GLB", use_selection=self.use_selection)
            materials = bpy.path.abspath(self.materials) if self.materials else ""
            run = tools.run([facetor, scene, self.filepath] + tools.facetor_options(
                size=self.size, scale=self.scale, reduce=self.reduce, reduce_target=self.reduce_target,
                materials=materials, keep_listed_layers=self.keep_listed_layers, normals=self.normals,
                order=self.order, name=self.name))
        report_run(self, run)
        if run.status != 0:
            self.report({"ERROR"}, tools.failure("facetor", run))
            return {"CANCELLED"}
        return {"FINISHED"}

    def draw(self, context):
        layout = self.layout
        layout.use_property_split = True
        for prop in ("use_selection", "size", "scale", "reduce", "reduce_target", "materials",
                     "keep_listed_layers", "normals", "order", "name"):
            layout.prop(self, prop)


class ImportPolykit35(bpy.types.Operator, ImportHelper):
    """Read a POLYKIT35 object include file into a mesh, drawn out by faceview"""

    bl_idname = "import_scene.polykit35"
    bl_label = "Import POLYKIT35"
    bl_options = {"UNDO", "PRESET"}

    filename_ext = ".inc"
    filter_glob: StringProperty(default="*.inc", options={"HIDDEN"})

    y_up: BoolProperty(name="Converted with -q", default=False,
                       description="The object was converted with -q (its Y not negated)")

    def execute(self, context):
        faceview = program(self, context, "faceview")
        if faceview is None:
            return {"CANCELLED"}
        with tools.scratch_folder() as scratch:
            gltf = os.path.join(scratch, "object.gltf")
            run = tools.run([faceview, self.filepath, gltf] + (["-q"] if self.y_up else []))
            if run.status != 0:
                self.report({"ERROR"}, tools.failure("faceview", run))
                return {"CANCELLED"}
            drawn = object_mesh.read_gltf(gltf)
        obj = object_mesh.build(drawn, context.collection)
        for selected in context.selected_objects:
            selected.select_set(False)
        obj.select_set(True)
        context.view_layer.objects.active = obj
        return {"FINISHED"}


def menu_export(self, context):
    self.layout.operator(ExportPolykit35.bl_idname, text="POLYKIT35 Object (.inc)")


def menu_import(self, context):
    self.layout.operator(ImportPolykit35.bl_idname, text="POLYKIT35 Object (.inc)")


classes = (Polykit35Preferences, ExportPolykit35, ImportPolykit35)


def register():
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.TOPBAR_MT_file_export.append(menu_export)
    bpy.types.TOPBAR_MT_file_import.append(menu_import)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(menu_import)
    bpy.types.TOPBAR_MT_file_export.remove(menu_export)
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)
