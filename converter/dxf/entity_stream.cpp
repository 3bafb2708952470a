#include "converter/dxf/entity_stream.h"

#include "runtime/plain_text.h"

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

}  // namespace

EntityKind entityKind(std::string_view name) {
    for (const Named& known : kKinds) {
        if (sameFolded(name, known.name)) return known.kind;
    }
    return EntityKind::other;
}

const DrawingPair* Entity::find(std::int32_t code) const {
    for (const DrawingPair& pair : pairs) {
        if (pair.code == code) return &pair;
    }
    return nullptr;
}

}  // namespace facetor
