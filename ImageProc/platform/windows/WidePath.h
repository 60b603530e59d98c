// Windows file functions take UTF-16 names; names travel through the library
// as the UTF-8 text of FileName, which converts back without loss.
#pragma once

#include <string>

namespace kelto::platform {

// Empty when text is empty or not valid UTF-8.
std::wstring WidePath(const char* text);

}  // namespace kelto::platform
