#pragma once
// The long-path form of a full path ("\\?\C:\..." or "\\?\UNC\server\share\..."), which file
// functions take past the usual path-length limit.
#include <string>

namespace qb {

// The path must already be full and normalised (as GetFullPathName gives it): the long form
// turns off the system's own clean-up of "." and "/". A path already in a device or long
// form ("\\?\", "\\.\") comes back unchanged.
std::wstring LongPathForm(const std::wstring& fullPath);

}  // namespace qb
