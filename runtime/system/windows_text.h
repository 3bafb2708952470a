// Text between the tools' UTF-8 and the wide strings of the Windows API.
#pragma once

#include <string>
#include <vector>

namespace facetor {

std::wstring wideOf(const std::string& text);
std::string utf8Of(const std::wstring& text);

}  // namespace facetor
