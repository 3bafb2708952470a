// The converter as a whole: command line in; console text, the output file
// and an exit status out. The program's main() is a thin shell around it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/mesh_files.h"
#include "converter/model/model_reducer.h"
#include "converter/model/settings.h"
#include "runtime/command_line.h"
#include "runtime/console.h"
#include "runtime/system/file_system.h"

namespace facetor {

// The usage text printed after every fatal message.
extern const char kUsageText[];
// What --help prints: every option of the option table.
std::string helpText();


// The settings that the options on the command line give.
Settings readSettings(const CommandTail& tail);

// Runs one conversion with the arguments after the program name. Gives the
// exit status: 0 on success, 1 after a fatal error (the output then stays
// as it was).
// What a program of the converter has beyond the drawing and PLG readers.
struct Libraries {
    const MeshFiles* meshes = nullptr;      // mesh files
    const ModelReducer* reducer = nullptr;  // -r
};

// What facetor reads a file of this name as, the one answer for the run and
// the page: a PLG file where P, L and G (either case) follow the first '.'
// of its file name (the folders are not looked at); else a mesh file where
// its extension is one that the build's mesh files take (never .dxf); else
// a drawing, as every other name is.
enum class InputKind { drawing, plg, mesh };
InputKind inputKindOf(std::string_view inputName, const Libraries& libraries);

int runConverter(const std::vector<std::string>& arguments, FileSystem& files, Console& console,
                 const Libraries& libraries = {});

// --version: the version on the first line, then the libraries built in.
std::string versionText(const Libraries& libraries);

}  // namespace facetor
