// Runs imageproc.exe (beside the test program, with the library's DLL) through
// CreateProcessW: the arguments as one wide command line that the program's
// CommandLineToArgvW splits back into the same words, standard input, output
// and error through pipes.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

namespace tooltest {
namespace {

// The first call only measures. With an explicit input length no terminator is counted, and a
// length of 0 would be an error, which is why empty text returns early.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

// One word of a command line: quoted when it holds white space or quotes (or
// is empty), with the backslashes before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < word.size() && word[i] == L'\\') ++i, ++backslashes;
        if (i == word.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (word[i] == L'"') {
            // One extra backslash escapes the quote itself, so a quote after one backslash is
            // written after three.
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        line += word[i];
    }
    line += L'"';
}

std::wstring ProgramBesideThisOne() {
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"imageproc.exe";
}

// The process's environment with the settings added (a setting of a name
// already there replaces it), as CreateProcessW takes it.
std::wstring EnvironmentWith(const std::vector<std::string>& settings) {
    std::vector<std::wstring> entries;
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a row of zero-terminated strings, and an empty string ends it.
    for (const wchar_t* at = block; *at; at += wcslen(at) + 1) entries.emplace_back(at);
    FreeEnvironmentStringsW(block);
    for (const std::string& setting : settings) {
        const std::wstring wide = Wide(setting);
        // The name keeps its equals sign, so that "TMP=" does not also match an entry such as
        // "TMPDIR=x". The comparison ignores case, as Windows does for these names.
        const std::wstring name = wide.substr(0, wide.find(L'=') + 1);
        for (auto it = entries.begin(); it != entries.end();)
            it = _wcsnicmp(it->c_str(), name.c_str(), name.size()) == 0 ? entries.erase(it) : it + 1;
        entries.push_back(wide);
    }
    std::wstring out;
    for (const std::wstring& entry : entries) out += entry + L'\0';
    // Each entry already has its own zero; this additional one ends the block.
    return out + L'\0';
}

// Owns one handle. Close clears the value, so closing early and then leaving the scope closes it
// once; a copy would close it a second time.
struct Handle {
    HANDLE value = nullptr;
    ~Handle() { Close(); }
    void Close() {
        if (value && value != INVALID_HANDLE_VALUE) CloseHandle(value);
        value = nullptr;
    }
};

// A pipe whose one end the child inherits.
bool MakePipe(Handle& read, Handle& write, bool childReads) {
    // Both ends start out inheritable, then the parent's end is excluded. A child that inherited
    // the write end of its own input would never see that input end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read.value, &write.value, &inherit, 0)) return false;
    return SetHandleInformation(childReads ? write.value : read.value, HANDLE_FLAG_INHERIT, 0);
}

// Ends when the last write handle of the pipe is closed, as ReadFile then fails.
void ReadAll(HANDLE from, std::string* into) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) into->append(buffer, got);
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const RunOptions& options) {
    ToolResult result;
    // A test that asks for these is one of the POSIX-only ones.
    if (options.unprivileged || options.errorOnTerminal || options.interruptAfterMs > 0) {
        ADD_FAILURE() << "no other user, terminal or console interruption for a program here";
        return result;
    }
    Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
    if (!MakePipe(inRead, inWrite, true) || !MakePipe(outRead, outWrite, false) ||
        !MakePipe(errRead, errWrite, false))
        return result;

    const std::wstring program = ProgramBesideThisOne();
    // CreateProcessW may write into the command line, so it gets the buffer of a string that is
    // not const.
    std::wstring line;
    AppendQuoted(line, program);
    for (const std::string& arg : args) {
        line += L' ';
        AppendQuoted(line, Wide(arg));
    }
    std::wstring environment = EnvironmentWith(options.environment);
    const std::wstring folder = Wide(options.workingFolder);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.value;
    startup.hStdOutput = outWrite.value;
    startup.hStdError = errWrite.value;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return result;
    Handle processHandle{process.hProcess}, threadHandle{process.hThread};
    // The parent's copies of the child's ends must go before the readers start: with a write end
    // still open here, ReadAll would not finish and the joins below would hang.
    inRead.Close();
    outWrite.Close();
    errWrite.Close();

    // A pipe holds a limited amount, so the three streams are served at the same time. Writing all
    // the input first could leave both sides waiting, the child on its full output and the parent
    // on its full input.
    std::thread readOut(ReadAll, outRead.value, &result.out);
    std::thread readErr(ReadAll, errRead.value, &result.err);
    std::thread writeIn([&] {
        DWORD written = 0;
        size_t at = 0;
        // A program that ends without reading all its input makes WriteFile fail, which stops the
        // loop.
        while (at < options.input.size() &&
               WriteFile(inWrite.value, options.input.data() + at,
                         static_cast<DWORD>(options.input.size() - at), &written, nullptr))
            at += written;
        // Closing the write end is what tells the child that its input is complete.
        inWrite.Close();
    });
    WaitForSingleObject(process.hProcess, INFINITE);
    // The threads use options and fill result, so all of them must finish before the function
    // returns.
    writeIn.join();
    readOut.join();
    readErr.join();
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) result.exitCode = static_cast<int>(code);
    return result;
}

std::string TemporaryFolderSetting(const std::string& folder) { return "TMP=" + folder; }

}  // namespace tooltest
