// The table of options and what each sets.
#include "converter/option_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/text/decimal_number.h"
#include "runtime/text/number_parse.h"
#include "runtime/scan_text.h"

namespace facetor {

namespace {

// -f's value; -1 where it is not 1 to 32,767 output units, the most a
// 16-bit coordinate can span from the origin. Digits alone are taken at
// their value, however many; other text as the whole numbers of the other
// options are read. No value at all leaves the scale to -s.
std::int32_t fitSizeOf(const std::string& text) {
    // An empty value gives 0, but a written zero does not: "-f0" goes on to the range test below
    // and gives -1.
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // The cap of 1,048,576 at each digit keeps the next step at 10,485,769 or less, so no
        // number of digits can overflow. A value past the cap stays on it, far above 32,767, and
        // so cannot wrap back into the range: "4294967297" ends at the cap and gives -1, not 1.
        for (const char c : text) value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), 1u << 20);
    } else {
        value = parseInteger(ScanText(text), 0);
    }
    return value >= 1 && value <= 0x7FFF ? static_cast<std::int32_t>(value) : -1;
}

// A decimal option both ways: its 16.16 value, and the number it is written
// as (where it is no number, its 16.16 value); `holds` is cleared where the
// 16.16 rule wraps it.
void decimalOption(const CommandTail& tail, char letter, Fixed16& fixed, double& wide, bool& holds) {
    const auto value = tail.getOptionValue(letter);
    // Without the option, `fixed`, `wide` and `holds` keep what the caller put there, so the
    // defaults are the caller's.
    if (!value) return;
    fixed = parseFixed16(ScanText(*value), 0);
    wide = decimalValue(*value).value_or(valueOfFixed(fixed));
    // An infinity or a NaN does not leave this function: the 16.16 value takes its place.
    if (!std::isfinite(wide)) wide = valueOfFixed(fixed);
    // The flag is only ever cleared here, never set, so several options can share one: it stays
    // true only if each of them fits.
    if (!fitsFixed16(wide)) holds = false;
}

// An absent option gives 0, the same as a written 0. The cast works modulo 2^32, so a parsed
// 4294967295 becomes -1.
std::int32_t integerOption(const CommandTail& tail, char letter) {
    const auto value = tail.getOptionValue(letter);
    return value ? static_cast<std::int32_t>(parseInteger(ScanText(*value), 0)) : 0;
}

using V = OptionValue;

// In the order of --help.
constexpr std::array kOptions = {
    OptionEntry{'s', V::decimal, "-s#", "scale factor (decimal)", "2",
               [](Settings& s, const CommandTail& t) {
                   // 65536 is 1.0 in 16.16. It reaches `scaleFactor` when there is no -s, while
                   // `scale` then keeps the value it already had.
                   Fixed16 fixed = 65536;
                   decimalOption(t, 's', fixed, s.scale, s.fixedScaleHolds);
                   s.scaleFactor = fixed;
               }},
    OptionEntry{'f', V::whole, "-f#", "size the model: its largest extent in output units (not with -s)", "1000",
               [](Settings& s, const CommandTail& t) {
                   // Without -f `fitSize` is left alone; a size out of range is stored as -1 for
                   // the code that uses the settings to recognise.
                   if (const auto size = t.getOptionValue('f')) s.fitSize = fitSizeOf(*size);
               }},
    OptionEntry{'x', V::decimal, "-x#", "move before the scale, in drawing units (decimal)", "2",
               [](Settings& s, const CommandTail& t) {
                   // -x, -y and -z clear the same flag, so one offset that wraps marks all three.
                   decimalOption(t, 'x', s.preOffsetX, s.preOffset[0], s.fixedOffsetsHold);
               }},
    OptionEntry{'y', V::decimal, "-y#", "move before the scale, in drawing units (decimal)", "2",
               [](Settings& s, const CommandTail& t) {
                   decimalOption(t, 'y', s.preOffsetY, s.preOffset[1], s.fixedOffsetsHold);
               }},
    OptionEntry{'z', V::decimal, "-z#", "move before the scale, in drawing units (decimal)", "2",
               [](Settings& s, const CommandTail& t) {
                   decimalOption(t, 'z', s.preOffsetZ, s.preOffset[2], s.fixedOffsetsHold);
               }},
    OptionEntry{'c', V::none, "-c", "centre the model: the middle of its box to the origin first", "",
               [](Settings& s, const CommandTail& t) { s.centre = t.hasOption('c'); }},
    OptionEntry{'u', V::whole, "-u#", "move after the scale, in output units (whole numbers)", "2",
               [](Settings& s, const CommandTail& t) { s.postOffsetX = integerOption(t, 'u'); }},
    OptionEntry{'v', V::whole, "-v#", "move after the scale, in output units (whole numbers)", "2",
               [](Settings& s, const CommandTail& t) { s.postOffsetY = integerOption(t, 'v'); }},
    OptionEntry{'w', V::whole, "-w#", "move after the scale, in output units (whole numbers)", "2",
               [](Settings& s, const CommandTail& t) { s.postOffsetZ = integerOption(t, 'w'); }},
    OptionEntry{'m', V::text, "-mFILE", "materials list: the material text of each layer", "cube.mat", nullptr},
    OptionEntry{'l', V::none, "-l", "keep only the layers that the materials list names", "",
               [](Settings& s, const CommandTail& t) { s.selectiveLayers = t.hasOption('l'); }},
    OptionEntry{'n', V::none, "-n", "write the computed surface normals instead of 0,0,0", "",
               [](Settings& s, const CommandTail& t) { s.outputNormals = t.hasOption('n'); }},
    OptionEntry{'q', V::none, "-q", "do not negate the Y axis (+Y then points up)", "",
               [](Settings& s, const CommandTail& t) { s.negateY = !t.hasOption('q'); }},
    // -i keeps the ordering on whatever -b says.
    OptionEntry{'b', V::none, "-b", "do not order the surfaces", "",
               [](Settings& s, const CommandTail& t) { s.sortBySurfaceNormal = t.hasOption('i') || !t.hasOption('b'); }},
    OptionEntry{'i', V::none, "-i", "keep the plane constants as the first ordering key", "",
               [](Settings& s, const CommandTail& t) { s.keepPlaneConstants = t.hasOption('i'); }},
    OptionEntry{'g', V::none, "-g", "read a drawing as group-code pairs (today's CAD programs)", "",
               [](Settings& s, const CommandTail& t) { s.groupPairs = t.hasOption('g'); }},
    OptionEntry{'a', V::text, "-a#", "the model's up axis: x, y, z or one of them with a sign (-a-z)", "z",
               [](Settings& s, const CommandTail& t) { s.namedUpAxis = t.getOptionValue('a').value_or(""); }},
    OptionEntry{'r', V::optionalWhole, "-r  -r#", "reduce the model until it fits (at most # surfaces)", "",
               [](Settings& s, const CommandTail& t) {
                   s.reduce = t.hasOption('r');
                   // Where there is no value, `reduceTo` keeps what it had and only `reduce` is
                   // set; -r500 sets both.
                   if (const auto target = t.getOptionValue('r')) s.reduceTo = parseInteger(ScanText(*target), 0);
               }},
    OptionEntry{'o', V::text, "-oNAME", "the object name of the labels (default: from the output name)", "cube", nullptr},
};

}  // namespace

// The span views a constant that lives as long as the program, so callers may keep it. An entry's
// `apply` may be null, as for -m and -o, and must be tested before it is called.
std::span<const OptionEntry> optionTable() { return kOptions; }

const OptionEntry* findOption(char letter) {
    // Only A to Z are folded: 'L' (76) becomes 'l' (108), and other characters pass unchanged.
    const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32) : letter;
    for (const OptionEntry& entry : kOptions) {
        // 'S' finds nothing, since -s must be matched exactly, while 'R' finds -r: an optional
        // value does not count as one that must follow. No letter is in the table twice, so the
        // first match is the only one.
        if (takesValue(entry) ? entry.letter == letter : entry.letter == lower) return &entry;
    }
    return nullptr;
}

// Walks the table in runs of neighbours whose help text is equal, and prints each run as one line
// with its forms side by side.
std::string optionHelpLines() {
    constexpr std::size_t kFormWidth = 13;
    std::string text;
    for (std::size_t k = 0; k < kOptions.size();) {
        std::string forms(kOptions[k].form);
        std::size_t next = k + 1;
        // Only adjacent entries are joined, so -x, -y and -z must stay together in the table, with
        // the same text, to share their line.
        for (; next < kOptions.size() && kOptions[next].help == kOptions[k].help; ++next) {
            forms += ' ';
            forms += kOptions[next].form;
        }
        // "-x# -y# -z#" has 11 characters and gets 2 spaces to reach the column; a form of 13 or
        // more still gets one, so that it never touches its help text.
        text += "  " + forms + std::string(forms.size() < kFormWidth ? kFormWidth - forms.size() : 1, ' ');
        text += kOptions[k].help;
        text += '\n';
        // The loop header has no step of its own; `next` is at least k + 1, so the walk always
        // moves on.
        k = next;
    }
    return text;
}

}  // namespace facetor
