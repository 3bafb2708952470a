// facetor: converts a drawing (DXF), a polygon file (.PLG) or a mesh file
// into an object include file.
#include <string>
#include <vector>

#include "converter/built_in_libraries.h"
#include "converter/driver.h"
#include "runtime/system/program_start.h"

namespace {

int convert(const std::vector<std::string>& arguments, facetor::FileSystem& files, facetor::Console& console) {
    return facetor::runConverter(arguments, files, console, facetor::builtInLibraries());
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return facetor::runTool(facetor::programArguments(argc, argv), convert); }
#else
int main(int argc, char** argv) { return facetor::runTool(facetor::programArguments(argc, argv), convert); }
#endif
