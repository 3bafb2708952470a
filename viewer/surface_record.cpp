// The split is found in one pass over the fields: a ring that starts at
// field k can only run through a stretch of whole index fields, so for each
// start the latest closing field is the last field of that stretch holding
// the same index (or, for a plain surface, a field just after the stretch
// that starts with it and carries the tail on). Keeping, per stretch, the
// last field of each index makes every start cost the same, so a long
// record costs no more than its length.
#include "viewer/surface_record.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/text/plain_text.h"
#include "viewer/number_fields.h"

namespace facetor::viewer {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct Field {
    std::size_t begin = 0, end = 0;
    // As a point index no larger than the limit: the value when the field is
    // exactly one, or when it starts with one that the tail then follows.
    std::optional<std::uint32_t> index, indexWithTail;
    std::size_t indexWithTailEnd = 0;
    bool normal = false;
    std::size_t normalWithTailEnd = kNone;  // end of a normal field the tail follows
};

// Where the first of the words ends in `text`, letters compared in either
// case; kNone when none occurs.
std::size_t firstWordEnd(std::string_view text, std::initializer_list<std::string_view> words) {
    std::size_t best = kNone;
    for (const std::string_view word : words) {
        const std::size_t at = findFolded(text, word);
        if (at != std::string_view::npos) best = std::min(best, at + word.size());
    }
    return best;
}

std::vector<Field> splitFields(std::string_view record, std::uint32_t indexLimit) {
    std::vector<Field> fields;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = record.find(',', begin);
        const std::size_t end = comma == std::string_view::npos ? record.size() : comma;
        Field field;
        field.begin = begin;
        field.end = end;
        const std::string_view text = record.substr(begin, end - begin);
        if (const std::size_t indexLength = countFormLength(text); indexLength > 0) {
            const std::uint32_t value = *readCountForm(text.substr(0, indexLength));
            if (value <= indexLimit && indexLength == text.size()) field.index = value;
            if (value <= indexLimit && indexLength < text.size()) {
                field.indexWithTail = value;
                field.indexWithTailEnd = begin + indexLength;
            }
        }
        if (const std::size_t normalLength = normalFormLength(text); normalLength > 0) {
            field.normal = normalLength == text.size();
            if (normalLength < text.size()) field.normalWithTailEnd = begin + normalLength;
        }
        fields.push_back(field);
        if (comma == std::string_view::npos) return fields;
        begin = comma + 1;
    }
}

struct Split {
    std::size_t head = 0;     // fields in the head
    std::size_t closing = 0;  // field of the ring's last index
    std::size_t end = 0;      // where ring and normal fields end in the record
    SurfaceKind kind = SurfaceKind::plain;
};

struct Reading {
    std::vector<Field> fields;
    std::optional<Split> split;
    bool usual = false;  // the split is the one the usual material forms give

    std::vector<std::uint32_t> ring() const {
        std::vector<std::uint32_t> indices;
        for (std::size_t f = split->head; f <= split->closing; ++f) {
            indices.push_back(fields[f].index ? *fields[f].index : *fields[f].indexWithTail);
        }
        return indices;
    }
};

// Where the normal fields after a ring closing at field `closing` end, or
// kNone when three normal fields do not follow it.
std::size_t normalFieldsEnd(const std::vector<Field>& fields, std::size_t closing) {
    if (closing + 3 >= fields.size()) return kNone;
    if (!fields[closing + 1].normal || !fields[closing + 2].normal) return kNone;
    const Field& last = fields[closing + 3];
    return last.normal ? last.end : last.normalWithTailEnd;
}

// The field holding the first MAP when there is one, else the first field
// that is the word COLOUR; kNone when neither occurs.
std::size_t anchorField(std::string_view record, const std::vector<Field>& fields, std::size_t mapEnd) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (mapEnd != kNone ? fields[f].end >= mapEnd
                            : sameFolded(record.substr(fields[f].begin, fields[f].end - fields[f].begin), "COLOUR")) {
            return f;
        }
    }
    return kNone;
}

Reading readSplit(std::string_view record, std::uint32_t indexLimit) {
    Reading reading{splitFields(record, indexLimit), std::nullopt};
    const std::vector<Field>& fields = reading.fields;
    const std::size_t mapEnd = firstWordEnd(record, {"MAP"});
    const std::size_t shadeEnd = firstWordEnd(record, {"SHADE", "GLOW"});
    // The field just after the word MAP (a mapped surface) or COLOUR (any
    // other) is where a material head ends by the usual forms, as in
    // 1,map,3 and 0,shade,7,colour,1: a split there wins when it fits.
    const std::size_t anchor = anchorField(record, fields, mapEnd);
    std::optional<Split> usual;
    const auto offer = [&reading, &usual, anchor](const Split& split) {
        if (anchor != kNone && split.head == anchor + 2) usual = split;
        if (!reading.split || split.end > reading.split->end) reading.split = split;
    };

    struct LastFields {
        std::size_t any = kNone;     // last field of the stretch with this index
        std::size_t shaded = kNone;  // ... that three normal fields follow
    };
    std::unordered_map<std::uint32_t, LastFields> lastFields;
    std::size_t stretchEnd = 0;  // one past the stretch of whole indices holding k
    // A head holds the word COLOUR when the record does, with its number.
    const std::size_t firstHead = anchor != kNone && mapEnd == kNone ? anchor + 2 : 1;
    for (std::size_t k = firstHead; k < fields.size(); ++k) {
        const std::size_t headEnd = fields[k].begin - 1;
        const Field& first = fields[k];
        if (mapEnd <= headEnd) {
            if (first.index) offer({k, k, first.end, SurfaceKind::mapped});
            else if (first.indexWithTail) offer({k, k, first.indexWithTailEnd, SurfaceKind::mapped});
            continue;
        }
        if (!first.index) continue;
        if (k >= stretchEnd) {
            lastFields.clear();
            for (stretchEnd = k; stretchEnd < fields.size() && fields[stretchEnd].index; ++stretchEnd) {
                LastFields& last = lastFields[*fields[stretchEnd].index];
                last.any = stretchEnd;
                if (normalFieldsEnd(fields, stretchEnd) != kNone) last.shaded = stretchEnd;
            }
        }
        const LastFields& last = lastFields[*first.index];
        if (shadeEnd <= headEnd) {
            if (last.shaded != kNone && last.shaded >= k + 3) {
                offer({k, last.shaded, normalFieldsEnd(fields, last.shaded), SurfaceKind::shaded});
            }
        } else if (stretchEnd < fields.size() && fields[stretchEnd].indexWithTail == first.index) {
            offer({k, stretchEnd, fields[stretchEnd].indexWithTailEnd, SurfaceKind::plain});
        } else if (last.any != kNone && last.any > k) {
            offer({k, last.any, fields[last.any].end, SurfaceKind::plain});
        }
    }
    if (usual) reading.split = usual, reading.usual = true;
    return reading;
}

Surface surfaceOf(std::string_view record, const Reading& reading) {
    const Split& split = *reading.split;
    Surface surface;
    surface.kind = split.kind;
    surface.head = std::string(record.substr(0, reading.fields[split.head].begin - 1));
    surface.tail = std::string(record.substr(split.end));
    for (const std::uint32_t index : reading.ring()) surface.ring.push_back(static_cast<std::uint16_t>(index));
    return surface;
}

}  // namespace

std::variant<Surface, RecordFault> readSurfaceRecord(std::string_view record, std::size_t pointCount) {
    // Read first as if every index named a point. Every split that fits the
    // object's points fits this reading too, so when the split it takes names
    // only points that are there, it is the one the object's points give.
    // When it names one that is not there, a usual split is reported as
    // naming it rather than some other split read instead; otherwise the
    // record is read again with the object's points.
    const Reading loose = readSplit(record, 65535);
    std::uint32_t missingPoint = 0;
    if (loose.split) {
        for (const std::uint32_t index : loose.ring()) {
            if (index > pointCount) {
                missingPoint = index;
                break;
            }
        }
        if (missingPoint == 0) return surfaceOf(record, loose);
        if (loose.usual) return RecordFault{missingPoint};
    }
    const auto limit = static_cast<std::uint32_t>(std::min<std::size_t>(pointCount, 65535));
    const Reading reading = readSplit(record, limit);
    if (!reading.split) return RecordFault{missingPoint};
    return surfaceOf(record, reading);
}

}  // namespace facetor::viewer
