#include "converter/dxf/entity_stream.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "runtime/text/plain_text.h"

namespace facetor {

namespace {

struct Named {
    std::string_view name;  // upper case
    EntityKind kind;
};

constexpr Named kKinds[] = {
    {"3DFACE", EntityKind::face},          {"POLYLINE", EntityKind::polyline},
    {"VERTEX", EntityKind::vertex},        {"MESH", EntityKind::mesh},
    {"INSERT", EntityKind::insert},        {"BLOCK", EntityKind::block},
    {"ENDBLK", EntityKind::endBlock},      {"SECTION", EntityKind::section},
    {"ENDSEC", EntityKind::endSection},    {"3DSOLID", EntityKind::acis},
    {"BODY", EntityKind::acis},            {"REGION", EntityKind::acis},
    {"SURFACE", EntityKind::acis},         {"PLANESURFACE", EntityKind::acis},
    {"EXTRUDEDSURFACE", EntityKind::acis}, {"LOFTEDSURFACE", EntityKind::acis},
    {"REVOLVEDSURFACE", EntityKind::acis}, {"SWEPTSURFACE", EntityKind::acis},
    {"NURBSURFACE", EntityKind::acis},
};

static_assert(std::size(kKinds) <= 32, "a bit for each name");

// For each first letter, the names that begin with it, a bit each: most
// entities of a drawing are of other kinds, and are told so by one look.
constexpr std::array<std::uint32_t, 256> namesByFirstLetter() {
    std::array<std::uint32_t, 256> table{};
    // Bit k stands for row k of kKinds, so the 32-bit masks have room for 32 rows at most.
    std::uint32_t bit = 1;
    for (const Named& known : kKinds) {
        const auto first = static_cast<unsigned char>(known.name[0]);
        table[first] |= bit;
        if (first >= 'A' && first <= 'Z') table[first + ('a' - 'A')] |= bit;
        bit <<= 1;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kNamesByFirstLetter = namesByFirstLetter();

// For each length below 32, the names of that length, a bit each: with the
// first letter, most other names (LINE, SEQEND, POINT) are told apart
// without a comparison.
constexpr std::array<std::uint32_t, 32> namesByLength() {
    std::array<std::uint32_t, 32> table{};
    std::uint32_t bit = 1;
    for (const Named& known : kKinds) {
        table[known.name.size()] |= bit;
        bit <<= 1;
    }
    return table;
}
constexpr std::array<std::uint32_t, 32> kNamesByLength = namesByLength();

}  // namespace

EntityKind entityKind(std::string_view name) {
    if (name.empty() || name.size() >= kNamesByLength.size()) return EntityKind::other;
    for (std::uint32_t names = kNamesByFirstLetter[static_cast<unsigned char>(name[0])] & kNamesByLength[name.size()];
         names != 0; names &= names - 1) {
        const Named& known = kKinds[__builtin_ctz(names)];
        if (sameFolded(name, known.name)) return known.kind;
    }
    return EntityKind::other;
}

// The pointer leads into `pairs` and is lost once they change, as when EntityStream::next refills
// the entity.
const DrawingPair* Entity::find(std::int32_t code) const {
    for (const DrawingPair& pair : pairs) {
        if (pair.code == code) return &pair;
    }
    return nullptr;
}

}  // namespace facetor
