// facetor-mesh: facetor with the mesh reader and the reducer (-r), started
// by facetor for input names that may be mesh files and for -r. It reads
// every other file as facetor does.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "converter/mesh/mesh_reader.h"
#include "converter/reduce/model_reduction.h"

namespace {

// While the libraries work, whatever they print goes to standard error:
// standard output carries the console text and, where the output is named
// /dev/stdout, the object file, both written outside these calls.
class LibraryOutputToErrors {
public:
    LibraryOutputToErrors() : saved_(::dup(1)) {
        std::fflush(stdout);
        if (saved_ >= 0) ::dup2(2, 1);
    }
    ~LibraryOutputToErrors() {
        std::cout.flush();
        std::fflush(stdout);
        if (saved_ < 0) return;
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    LibraryOutputToErrors(const LibraryOutputToErrors&) = delete;
    LibraryOutputToErrors& operator=(const LibraryOutputToErrors&) = delete;

private:
    int saved_;
};

class GuardedMeshReader final : public facetor::MeshReader {
public:
    bool readsName(std::string_view inputName) const override { return reader_.readsName(inputName); }
    void read(facetor::Reading& reading, const std::string& inputName, facetor::FileSystem& files) const override {
        const LibraryOutputToErrors guard;
        reader_.read(reading, inputName, files);
    }

private:
    facetor::mesh::AssimpMeshReader reader_;
};

class GuardedReducer final : public facetor::ModelReducer {
public:
    facetor::ReduceResult reduce(facetor::ModelStore& model, std::uint32_t maxSurfaces) const override {
        const LibraryOutputToErrors guard;
        return reducer_.reduce(model, maxSurfaces);
    }

private:
    facetor::reduce::MeshoptReducer reducer_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    facetor::PosixFileSystem files;
    facetor::Console console;
    const GuardedMeshReader meshes;
    const GuardedReducer reducer;
    const int status = facetor::runConverter(arguments, files, console, {&meshes, &reducer});
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}
