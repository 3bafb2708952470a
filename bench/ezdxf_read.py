"""A user's alternative reader: every 3DFACE and polyface face of a drawing
with the ezdxf library, counted."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
faces = 0
for entity in doc.modelspace().query("3DFACE POLYLINE"):
    if entity.dxftype() == "3DFACE":
        faces += 1
    elif entity.is_poly_face_mesh:
        faces += sum(1 for _ in entity.faces())
print(faces)
