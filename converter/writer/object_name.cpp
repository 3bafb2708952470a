// The object name is the output file name as typed, without its directory
// part, cut at a '.' among its first eight characters, or to seven
// characters when there is none. Labels and their spaces then fill eleven
// columns when a '.' was found.
#include "converter/writer/object_writer.h"

namespace facetor {

ObjectName objectNameFor(std::string_view outputName) {
    const auto directoryEnd = outputName.find_last_of("/\\:");
    const std::string_view base =
        (directoryEnd == std::string_view::npos) ? outputName : outputName.substr(directoryEnd + 1);
    const std::string_view head = base.substr(0, 8);
    const auto dot = head.find('.');
    if (dot != std::string_view::npos) return {std::string(head.substr(0, dot)), dot + 1};
    return {std::string(base.substr(0, 7)), 8, base.size() > 7};
}

ObjectName objectNamed(std::string_view name) { return {std::string(name), name.size() + 1}; }

bool isAssemblerLabel(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    for (const char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

}  // namespace facetor
