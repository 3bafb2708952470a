// The start of a tool on Windows: its arguments as the C runtime split them
// (wide, so that any file name comes through) turned into UTF-8, and
// standard output and error in binary mode, so that the console texts keep
// their exact CR LF bytes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "runtime/system/program_start.h"
#include "runtime/system/windows_text.h"

namespace facetor {

std::wstring wideOf(const std::string& text) {
    if (text.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string utf8Of(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                          nullptr);
    return narrow;
}

std::vector<std::string> programArguments(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments;
    for (int k = 1; k < argc; ++k) arguments.push_back(utf8Of(argv[k]));
    return arguments;
}

}  // namespace facetor
