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

// A PLG file has P, L and G (either case) right after the first '.' of its
// file name; the folders are not looked at.
bool isPlgInput(std::string_view inputName);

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

int runConverter(const std::vector<std::string>& arguments, FileSystem& files, Console& console,
                 const Libraries& libraries = {});

// --version: the version on the first line, then the libraries built in.
std::string versionText(const Libraries& libraries);

}  // namespace facetor
