"""The export panel as a picture, for README (docs/blender-export.png):
Blender's window under a virtual display, the add-on's file browser open.

    xvfb-run -a -s "-screen 0 1280x800x24" blender --factory-startup \
        --python tests/blender/panel_screenshot.py -- docs/blender-export.png

with the add-on installed (Preferences > Add-ons, or addon_test.py's run
with the same BLENDER_USER_SCRIPTS)."""

import sys

import bpy

picture = sys.argv[sys.argv.index("--") + 1]
steps = iter(range(3))


def step():
    window = bpy.context.window_manager.windows[0]
    at = next(steps)
    if at == 0:
        bpy.ops.preferences.addon_enable(module="io_polykit35")
        bpy.context.preferences.view.filebrowser_display_type = "SCREEN"  # the browser in the main window
        with bpy.context.temp_override(window=window, area=window.screen.areas[0]):
            bpy.ops.export_scene.polykit35("INVOKE_DEFAULT", filepath="scene.inc")
        return 2.0
    if at == 1:
        with bpy.context.temp_override(window=window):
            bpy.ops.screen.screenshot(filepath=picture)
        return 0.5
    bpy.ops.wm.quit_blender()
    return None


bpy.app.timers.register(step, first_interval=2.0)
