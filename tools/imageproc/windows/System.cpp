#include "System.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace imageproc {
namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminator
    return out;
}

void (*g_interrupted)(int) = nullptr;

// Runs on a thread the system starts for the event, so it may wait there: the
// program ends in the handler, or when the running save is done. Closing the
// console ends the process as soon as the handler returns, so for that event it
// does not return.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: g_interrupted(SIGINT); return TRUE;
        case CTRL_CLOSE_EVENT:
            g_interrupted(SIGTERM);
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

// A console, not any character device: NUL is a character device too.
bool IsConsole(FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode);
}

}  // namespace

// The system's own words, wide, rather than argv in the ANSI code page, which
// cannot hold every file name.
std::vector<std::string> CommandLineWords(int argc, char** argv) {
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!words) return {argv, argv + argc};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(Utf8(words.get()[i]));
    return out;
}

// Messages too: lines end in a line feed alone on every target.
void UseBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool IsTerminal(StandardStream stream) {
    switch (stream) {
        case StandardStream::Input: return IsConsole(stdin);
        case StandardStream::Output: return IsConsole(stdout);
        case StandardStream::Error: break;
    }
    return IsConsole(stderr);
}

int CreateNewFile(const std::string& path) {
    const HANDLE file = CreateFileW(std::filesystem::u8path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return 0;
    }
    switch (GetLastError()) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND: return ENOENT;
        case ERROR_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}

std::string TemporaryFolder() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    return ec ? std::string(".") : folder.u8string();
}

void WatchForInterruption(void (*interrupted)(int signal)) {
    g_interrupted = interrupted;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace imageproc
