// What the Wine host programs share: a failure count with its check macro and
// the lookup of the DLL's entries by their undecorated names.
#pragma once

#include <windows.h>

#include <cstdio>

inline int failures = 0;

#define CHECK(condition)                                                       \
    do {                                                                       \
        if (!(condition)) {                                                    \
            std::printf("FAIL line %d: %s\n", __LINE__, #condition);          \
            ++failures;                                                        \
        }                                                                      \
    } while (0)

template <typename Function>
Function Entry(HMODULE library, const char* name) {
    FARPROC address = GetProcAddress(library, name);
    if (address == nullptr) {
        std::printf("missing export %s\n", name);
        ++failures;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The base of a host's record of entries: the library they are looked up in.
struct EntryLookup {
    HMODULE library;
    explicit EntryLookup(HMODULE module) : library(module) {}
};

// A member of a record derived from EntryLookup: the named entry.
#define KELTO_ENTRY(name) decltype(&::name) name = Entry<decltype(&::name)>(library, #name)
