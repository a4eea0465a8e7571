#pragma once
// Windows' own words for one of its error codes (GetLastError), in the system's language, as
// UTF-8 without the line end and the full stop: "system error N" where it has none.
#include <string>

std::string WindowsErrorText(unsigned long code);
