"""A user's alternative stripper: delete every 3DFACE with ezdxf and save."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
for entity in list(msp.query("3DFACE")):
    msp.delete_entity(entity)
doc.saveas(sys.argv[2])
