#pragma once
#include <string>

#include "shared/win/scan_id_win.h"

namespace qb::portable {

// A new scan id (qb::win::NewScanId) as the page's text; "" when no GUID can be made.
std::wstring NewScanId(qb::win::CreateGuidFunction createGuid = ::CoCreateGuid);

}  // namespace qb::portable
