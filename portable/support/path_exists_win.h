#pragma once
// Whether a file or folder is there, as the scan's file steps ask it.
#include <string>

namespace qb::portable {

// True when FindFirstFileA finds the path; false otherwise, and for a path ending in "\".
bool PathExists(const std::wstring& path);

}  // namespace qb::portable
