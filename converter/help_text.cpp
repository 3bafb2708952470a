// What facetor --help prints: every option, as they are today. (The usage
// text after a fatal message is the old one, kept as it always was.)
#include "converter/driver.h"

namespace facetor {

const char kHelpText[] =
    "Usage: facetor INPUT OUTPUT [options]\n"
    "Converts a DXF drawing (3DFACEs and polyface meshes), a .PLG polygon file or a\n"
    "mesh file (OBJ, STL, PLY, glTF, 3DS, FBX, ...) into a POLYKIT35 object include\n"
    "file.\n"
    "\n"
    "  -s#          scale factor (decimal)\n"
    "  -f#          size the model: its largest extent in output units (not with -s)\n"
    "  -x# -y# -z#  move before the scale, in drawing units (decimal)\n"
    "  -u# -v# -w#  move after the scale, in output units (whole numbers)\n"
    "  -mFILE       materials list: the material text of each layer\n"
    "  -l           keep only the layers that the materials list names\n"
    "  -n           write the computed surface normals instead of 0,0,0\n"
    "  -q           do not negate the Y axis (+Y then points up)\n"
    "  -b           do not order the surfaces\n"
    "  -i           keep the plane constants as the first ordering key\n"
    "  -g           read a drawing as group-code pairs (today's CAD programs)\n"
    "  -a#          a mesh file's up axis: x, y, z or one of them with a sign (-a-z)\n"
    "  -r  -r#      reduce the model until it fits (at most # surfaces)\n"
    "  -oNAME       the object name of the labels (default: from the output name)\n"
    "  --info       describe the input (reader, entities, layers, size, what the\n"
    "               conversion needs) and write nothing: facetor --info INPUT\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "A value follows its letter directly: -s0.5, -mcube.mat. See man facetor.\n";

}  // namespace facetor
