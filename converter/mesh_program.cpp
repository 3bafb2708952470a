// Finding facetor-mesh and handing the run to it.
#include "converter/mesh_program.h"

#include "runtime/command_line.h"
#include "runtime/sibling_program.h"
#include "runtime/scan_text.h"

namespace facetor {

namespace {

// The PLG rule of the driver: P, L and G right after the first '.'.
bool hasPlgForm(const std::string& base) {
    const auto dot = base.find('.');
    if (dot == std::string::npos || base.size() < dot + 4) return false;
    return foldCase(static_cast<unsigned char>(base[dot + 1])) == 'P' &&
           foldCase(static_cast<unsigned char>(base[dot + 2])) == 'L' &&
           foldCase(static_cast<unsigned char>(base[dot + 3])) == 'G';
}

}  // namespace

bool needsMeshProgram(const std::vector<std::string>& arguments) {
    const CommandTail tail = CommandTail::fromArguments(arguments);
    if (tail.hasOption('r')) return true;
    const auto input = tail.getArgument(0);
    if (!input) return false;
    const auto slash = input->find_last_of('/');
    const std::string base = slash == std::string::npos ? *input : input->substr(slash + 1);
    const auto dot = base.rfind('.');
    if (dot == std::string::npos || dot + 1 == base.size() || hasPlgForm(base)) return false;
    std::string extension = base.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    return extension != "DXF";
}

void runMeshProgram(char** argv) { runSiblingProgram("facetor-mesh", argv); }

}  // namespace facetor
