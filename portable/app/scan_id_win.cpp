#include "portable/app/scan_id_win.h"

#include <windows.h>

#include <objbase.h>

#include <algorithm>

#include "portable/app/scan_id.h"

namespace qb::portable {

std::wstring NewScanId() {
  return NewScanId([](GuidFields& fields) {
    GUID guid{};
    if (FAILED(::CoCreateGuid(&guid))) return false;
    fields.data1 = guid.Data1;
    fields.data2 = guid.Data2;
    fields.data3 = guid.Data3;
    std::copy(std::begin(guid.Data4), std::end(guid.Data4), fields.data4.begin());
    return true;
  });
}

}  // namespace qb::portable
