// facetor hands names that may be mesh files on to facetor-mesh: the run
// must be the same as ever for every file that is not a mesh file, and a
// mesh file that cannot be read fails as every other input does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(FACETOR_SOURCE_DIR) / "examples";

TEST(MeshFiles, ADrawingUnderAnotherNameConvertsAsEver) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    fs::copy_file(kExamples / "cube.dxf", run / "cube.txt");
    fs::create_directory(run / "one");
    fs::create_directory(run / "two");
    const ProgramResult asDxf = runProgram(FACETOR_BINARY, {"cube.dxf", "one/cube.inc", "-b"}, run.path());
    const ProgramResult asTxt = runProgram(FACETOR_BINARY, {"cube.txt", "two/cube.inc", "-b"}, run.path());
    EXPECT_EQ(asDxf.status, 0);
    EXPECT_EQ(asTxt.status, 0);
    EXPECT_EQ(asTxt.out, asDxf.out);
    EXPECT_EQ(asTxt.err, asDxf.err);
    EXPECT_EQ(readFile(run / "two/cube.inc"), readFile(run / "one/cube.inc"));
}

TEST(MeshFiles, AMeshFileThatCannotBeReadFails) {
#ifndef FACETOR_HAVE_MESH
    GTEST_SKIP() << "this build has no mesh reader (assimp was not installed)";
#else
    TemporaryDirectory run;
    writeFile(run / "junk.stl", "solid x\nfacet normal oops\n");
    writeFile(run / "out.inc", "old output");
    const ProgramResult result = runProgram(FACETOR_BINARY, {"junk.stl", "out.inc"}, run.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.rfind("\r\nFACETOR Converter V0.4", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\r\nError:Bad Mesh File!\r\n\r\nAutoCAD .DXF to POLYKIT converter"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.err.rfind("facetor: cannot read 'junk.stl' as a mesh: ", 0), 0u) << result.err;
    EXPECT_EQ(readFile(run / "out.inc"), "old output");
#endif
}

}  // namespace
}  // namespace facetor::testing
