// Finding facetor-mesh and handing the run to it.
#include "converter/mesh_program.h"

#include "converter/driver.h"
#include "runtime/command_line.h"
#include "runtime/file_names.h"
#include "runtime/text/plain_text.h"
#include "runtime/system/sibling_program.h"

namespace facetor {

bool needsMeshProgram(const std::vector<std::string>& arguments) {
    const CommandTail tail = CommandTail::fromArguments(arguments);
    // Asked before the input name is looked at, so -r decides even for a DXF or PLG input, or with
    // no input named.
    if (tail.hasOption('r')) return true;
    const auto input = tail.getArgument(0);
    if (!input || isPlgInput(*input)) return false;
    const auto extension = extensionOf(*input);
    // "part.stl" gives true; "part.dxf", in either case, and a name without an extension give
    // false.
    return extension && !extension->empty() && !sameFolded(*extension, "DXF");
}

void runMeshProgram(char** argv) { runSiblingProgram("facetor-mesh", argv); }

}  // namespace facetor
