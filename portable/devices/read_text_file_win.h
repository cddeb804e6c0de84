#pragma once
// ReadTextFile of module file: a whole text file, as the setup-log capture reads it.
#include <string>

namespace qb::portable {

// The whole file converted once from the ANSI code page; "" when the file does not exist
// or cannot be opened or read. A file another program holds open for writing is still
// read. Shows the hourglass while it reads and lets pending window messages run first.
std::wstring ReadTextFile(const std::wstring& path);

}  // namespace qb::portable
