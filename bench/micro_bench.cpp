// Micro-benchmarks of the hot paths: the keyword search over a large text,
// both DXF readers, the ordering on its worst case, the writer and the
// stripper's search. Inputs are made in memory, the same every run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "converter/cleanup/cleanup.h"
#include "converter/model/conversion.h"
#include "converter/dxf/dxf_scan.h"
#include "converter/dxf/face_reader.h"
#include "converter/grid/read_onto_grid.h"
#include "converter/dxf/polyface_reader.h"
#include "converter/writer/object_writer.h"
#include "stripper/face_stripper.h"

namespace facetor {
namespace {

// One DXF group: the code right-aligned in three columns, then the value, each line ended by CR
// LF. Code 8 gives "  8". The code may take at most three characters, since the padding is worked
// out as an unsigned 3 - size.
std::string group(int code, const std::string& value) {
    std::string text = std::to_string(code);
    return std::string(3 - text.size(), ' ') + text + "\r\n" + value + "\r\n";
}

// A strip of unit squares in the plane y = 0, each sharing a side with the next. Face 1 has the
// corners (1,0,0), (2,0,0), (2,0,1), (1,0,1), so 1000 faces have 2002 distinct corners.
std::string quadrilaterals(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        const std::string a = std::to_string(i), b = std::to_string(i + 1);
        text += group(0, "3DFACE") + group(8, "HULL") + group(10, a) + group(20, "0") + group(30, "0") + group(11, b) +
                group(21, "0") + group(31, "0") + group(12, b) + group(22, "0") + group(32, "1") + group(13, a) +
                group(23, "0") + group(33, "1");
    }
    return text;
}

// Holds no 3DFACE. The size is checked between entities only, so the text ends with a whole LINE
// and may run somewhat past the size asked for.
std::string otherEntities(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += group(0, "LINE") + group(8, "LAYER_" + std::to_string(i % 40)) + group(10, std::to_string(i * 0.37)) +
                group(20, std::to_string(i * 1.3)) + group(30, "0.0") + group(11, "1.5") + group(21, "2.5") + group(31, "0.0");
    }
    return text;
}

// The keyword does not occur, so a search cannot end early at a match.
void BM_FindKeywordThroughOtherEntities(benchmark::State& state) {
    const std::string text = otherEntities(static_cast<std::size_t>(state.range(0)));
    const ScanText scan(text);
    for (auto _ : state) benchmark::DoNotOptimize(findKeyword(scan, "3DFACE", 0, scan.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FindKeywordThroughOtherEntities)->Arg(1 << 20)->Arg(16 << 20);

// A reading onto the grid by one reader, as a run's.
template <typename Reader>
GridSteps readingWith(Reader reader) {
    // The lambda holds its own copy of the reader, because it is called after this function has
    // returned. The null pointer stands where a run may pass its keyword index.
    GridSteps steps;
    steps.read = [reader](Reading& reading) { reader(reading, nullptr); };
    return steps;
}

// Reading fills the conversion's model, so each iteration makes a new one, and that set-up counts
// in the time; the drawing is made once, outside it.
void BM_Read3DFaces(benchmark::State& state) {
    const std::string text = quadrilaterals(1000);
    for (auto _ : state) {
        Console console;
        Conversion conversion(console, ScanText(text), ScanText());
        readOntoGrid(conversion, readingWith(read3DFaces));
        benchmark::DoNotOptimize(conversion.model.surfaceCount);
    }
}
BENCHMARK(BM_Read3DFaces);

// The same strip as quadrilaterals(1000), as one mesh: 2002 vertices (group 71) and 1000 faces
// (group 72). Vertices count from 1 in file order, the z = 0 one before the z = 1 one at each x.
void BM_ReadPolyfaceMesh(benchmark::State& state) {
    std::string text = group(0, "POLYLINE") + group(8, "HULL") + group(70, "64") + group(71, "2002") + group(72, "1000");
    for (int i = 1; i <= 1001; ++i) {
        for (const char* z : {"0", "1"}) {
            text += group(0, "VERTEX") + group(8, "HULL") + group(10, std::to_string(i)) + group(20, "0") + group(30, z) +
                    group(70, "192");
        }
    }
    // Flag 128 without 64 marks a face record, and groups 71 to 74 name its corners. Face 0 takes
    // vertices 1, 3, 4, 2, which are (1,0,0), (2,0,0), (2,0,1), (1,0,1).
    for (int i = 0; i < 1000; ++i) {
        text += group(0, "VERTEX") + group(8, "HULL") + group(70, "128") + group(71, std::to_string(2 * i + 1)) +
                group(72, std::to_string(2 * i + 3)) + group(73, std::to_string(2 * i + 4)) +
                group(74, std::to_string(2 * i + 2));
    }
    text += group(0, "SEQEND");
    for (auto _ : state) {
        Console console;
        Conversion conversion(console, ScanText(text), ScanText());
        readOntoGrid(conversion, readingWith(readPolyfaceMeshes));
        benchmark::DoNotOptimize(conversion.model.surfaceCount);
    }
}
BENCHMARK(BM_ReadPolyfaceMesh);

// All 3000 surfaces share one key, so they form a single group with no greater key before it.
// Their order then comes out unchanged, and each iteration sorts the same model although the sort
// renumbers it in place.
void BM_SortEqualKeys(benchmark::State& state) {
    ModelStore model;
    const std::uint32_t corner[1] = {0};
    for (int i = 0; i < 3000; ++i) model.addSurface(corner, 0, Plane{});
    for (auto _ : state) benchmark::DoNotOptimize(sortSurfaces(model, true));
}
BENCHMARK(BM_SortEqualKeys);

// The clean-up changes the model, so every iteration reads it anew and the time includes that
// reading. The steps run in the driver's order, without the sort.
void BM_CleanUpAndWrite(benchmark::State& state) {
    const std::string text = quadrilaterals(1000);
    for (auto _ : state) {
        Console console;
        Conversion conversion(console, ScanText(text), ScanText());
        readOntoGrid(conversion, readingWith(read3DFaces));
        renumberSurfaces(conversion.model);
        removeUnusedPoints(conversion.model);
        clearPlaneConstants(conversion.model, false);
        // A constant source in place of the default one keeps the random digits the same in each
        // iteration.
        RandomDigits random([] { return 0u; });
        benchmark::DoNotOptimize(writeObjectFile(conversion.model, conversion.layers(), conversion.materials, false,
                                                 objectNameFor("MODEL.INC"), random));
    }
}
BENCHMARK(BM_CleanUpAndWrite);

void BM_StripFaces(benchmark::State& state) {
    // Four faces follow each stretch of at least 2000 bytes of lines, until the text reaches 8
    // MiB.
    std::string text;
    while (text.size() < (8u << 20)) text += otherEntities(2000) + quadrilaterals(4);
    MemoryFileSystem files;
    files.files["in.dxf"] = text;
    for (auto _ : state) {
        Console console;
        benchmark::DoNotOptimize(runStripper({"in.dxf", "out.dxf"}, files, console));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StripFaces);

}  // namespace
}  // namespace facetor
