// The tools in the page: one in-memory file system that the page fills,
// and runs of facetor, facestrip or faceview over it with the arguments of
// a command line. The page reads back the console texts, the exit status
// and the files a run wrote. The same code as the programs, the same bytes.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "converter/built_in_libraries.h"
#include "converter/driver.h"
#include "runtime/console.h"
#include "runtime/system/file_system.h"
#include "stripper/face_stripper.h"
#include "viewer/viewer_run.h"

namespace {

facetor::MemoryFileSystem files;
facetor::Console console;

const std::string* fileNamed(const char* name) {
    const auto found = files.files.find(name);
    return found == files.files.end() ? nullptr : &found->second;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tools_clear() { files.files.clear(); }

EMSCRIPTEN_KEEPALIVE void tools_put(const char* name, const char* bytes, int size) {
    files.files[name] = std::string(bytes, static_cast<std::size_t>(size));
}

// `tool` is facetor, facestrip or faceview; `arguments` one a line.
EMSCRIPTEN_KEEPALIVE int tools_run(const char* tool, const char* arguments) {
    std::vector<std::string> list;
    std::string line;
    for (const char* c = arguments; *c != '\0'; ++c) {
        if (*c == '\n') {
            list.push_back(line);
            line.clear();
        } else {
            line.push_back(*c);
        }
    }
    if (!line.empty()) list.push_back(line);
    console = {};
    const std::string name = tool;
    if (name == "facestrip") return facetor::runStripper(list, files, console);
    if (name == "faceview") return facetor::viewer::runViewer(list, files, console);
    return facetor::runConverter(list, files, console, facetor::builtInLibraries());
}

// The extensions of the mesh files facetor reads here (".obj .stl ..."),
// empty where the build reads none: the page's file chooser offers them.
EMSCRIPTEN_KEEPALIVE const char* tools_mesh_extensions() {
    static const std::string extensions = [] {
        const facetor::Libraries libraries = facetor::builtInLibraries();
        return libraries.meshes != nullptr ? libraries.meshes->extensionsRead() : std::string();
    }();
    return extensions.c_str();
}

// What facetor reads a file of this name as: "plg", "mesh" or "drawing"
// (every other name): the page finds the model among the files chosen.
EMSCRIPTEN_KEEPALIVE const char* tools_input_kind(const char* name) {
    switch (facetor::inputKindOf(name, facetor::builtInLibraries())) {
        case facetor::InputKind::plg: return "plg";
        case facetor::InputKind::mesh: return "mesh";
        case facetor::InputKind::drawing: break;
    }
    return "drawing";
}

EMSCRIPTEN_KEEPALIVE const char* tools_out() { return console.out.data(); }
EMSCRIPTEN_KEEPALIVE int tools_out_size() { return static_cast<int>(console.out.size()); }
EMSCRIPTEN_KEEPALIVE const char* tools_err() { return console.err.data(); }
EMSCRIPTEN_KEEPALIVE int tools_err_size() { return static_cast<int>(console.err.size()); }

// A file of the file system; its size is -1 where there is none.
EMSCRIPTEN_KEEPALIVE const char* tools_file(const char* name) {
    const std::string* file = fileNamed(name);
    return file ? file->data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int tools_file_size(const char* name) {
    const std::string* file = fileNamed(name);
    return file ? static_cast<int>(file->size()) : -1;
}
}
