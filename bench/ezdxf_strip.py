"""A user's alternative stripper: remove every 3DFACE with ezdxf and save.
Entities are destroyed first and the layout purged once (deleting them one
by one from a layout of many entities takes quadratic time)."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
for entity in msp.query("3DFACE"):
    entity.destroy()
msp.purge()
doc.entitydb.purge()
doc.saveas(sys.argv[2])
