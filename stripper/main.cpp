// facestrip: copies a DXF file and leaves out every 3DFACE entity.
#include "runtime/system/program_start.h"
#include "stripper/face_stripper.h"

namespace {

int strip(const std::vector<std::string>& arguments, facetor::FileSystem& files, facetor::Console& console) {
    return facetor::runStripper(arguments, files, console);
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return facetor::runTool(facetor::programArguments(argc, argv), strip); }
#else
int main(int argc, char** argv) { return facetor::runTool(facetor::programArguments(argc, argv), strip); }
#endif
