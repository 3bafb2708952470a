// The object include file: a comment line, the header with its two labels
// and counts, the point list, and one record per surface with its material
// text and the point numbers around its ring. Every line ends with CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/model/layer_table.h"
#include "converter/model/materials_list.h"
#include "converter/model/model_store.h"
#include "converter/writer/random_digits.h"

namespace facetor {

// The object name of the labels, and the columns its labels count as:
// 11 - labelColumns spaces follow each label (one at least).
struct ObjectName {
    std::string name;
    std::size_t labelColumns;
    bool cut = false;  // the output name was longer than the name taken from it
};
// The name taken from the output file name.
ObjectName objectNameFor(std::string_view outputName);
// A name given whole (-o).
ObjectName objectNamed(std::string_view name);
// A letter or '_' first, then letters, digits and '_': what an assembler
// reads as one label.
bool isAssemblerLabel(std::string_view name);

// Whether `text` holds `keyword` anywhere, a to z compared as A to Z.
bool containsKeyword(std::string_view text, std::string_view keyword);

struct WriteResult {
    std::string file;
    // Stored coordinates outside 16 bits, written by their low 16 bits.
    std::uint32_t wrappedCoordinates = 0;
};

// The whole file for the finished model; `outputNormals` (-n) writes the
// computed normals instead of zeros.
WriteResult writeObjectFile(const ModelStore& model, const LayerTable& layers, const MaterialsList& materials,
                            bool outputNormals, const ObjectName& object, RandomDigits& random);

}  // namespace facetor
