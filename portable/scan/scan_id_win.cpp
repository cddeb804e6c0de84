#include "portable/scan/scan_id_win.h"

#include "shared/win/system_error_win.h"

namespace qb::portable {

std::wstring NewScanId(qb::win::CreateGuidFunction createGuid) {
  try {
    const std::string id = qb::win::NewScanId(createGuid);
    return std::wstring(id.begin(), id.end());  // hexadecimal digits: plain ASCII
  } catch (const qb::win::SystemError&) {
    return std::wstring();  // the page goes without a scan id
  }
}

}  // namespace qb::portable
