#pragma once
#include <string>

namespace qbp {

// A new scan id from CoCreateGuid (FormatScanId); "" when CoCreateGuid fails.
std::wstring NewScanId();

}  // namespace qbp
