#include "converter/dxf/entity_stream.h"

#include "runtime/scan_text.h"

namespace facetor {

bool Entity::is(std::string_view upperName) const {
    if (name.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(upperName[i])) return false;
    }
    return true;
}

const DrawingPair* Entity::find(std::int32_t code) const {
    for (const DrawingPair& pair : pairs) {
        if (pair.code == code) return &pair;
    }
    return nullptr;
}

}  // namespace facetor
