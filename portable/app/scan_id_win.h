#pragma once
#include <string>

namespace qb::portable {

// A new scan id from CoCreateGuid (FormatScanId); "" when CoCreateGuid fails.
std::wstring NewScanId();

}  // namespace qb::portable
