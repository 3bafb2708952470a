// What facetor --help prints: every option of the table. (The usage text
// after a fatal message is the old one, kept as it always was.)
#include "converter/driver.h"
#include "converter/option_table.h"

namespace facetor {

std::string helpText() {
    return "Usage: facetor INPUT OUTPUT [options]\n"
           "Converts a DXF drawing (3DFACEs and polyface meshes), a .PLG polygon file or a\n"
           "mesh file (OBJ, STL, PLY, glTF, 3DS, FBX, ...) into a POLYKIT35 object include\n"
           "file.\n"
           "\n" +
           optionHelpLines() +
           "  --info       describe the input (reader, entities, layers, size, what the\n"
           "               conversion needs) and write nothing: facetor --info INPUT\n"
           "  --help       this text\n"
           "  --version    the version\n"
           "\n"
           "A value follows its letter directly: -s0.5, -mcube.mat. See man facetor.\n";
}

}  // namespace facetor
