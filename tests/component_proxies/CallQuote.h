// How a text appears in the stand-ins' calls.txt, shared by the stand-ins that write it and the tests
// that expect it: in double quotes, with \\, \" and \uXXXX escapes for everything outside printable ASCII.
#pragma once

#include <cstddef>
#include <string>

namespace standin {

std::string QuoteUnits(const wchar_t* units, size_t count);

}  // namespace standin
