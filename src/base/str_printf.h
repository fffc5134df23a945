// StrPrintf and StrVPrintf: printf-style formatting into a std::string, checked by the compiler like printf.
#pragma once

#include <cstdarg>
#include <string>

namespace kestrodyn {

// printf-style formatting into a string.
std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StrVPrintf(const char* format, va_list args);

}  // namespace kestrodyn
