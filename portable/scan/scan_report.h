#pragma once
// The drivers field of a portable scan: the device report followed by the computer block.
#include <functional>
#include <string>

namespace qb::portable {

// The report, CR LF and the computer information block; "" when the report is empty, and
// then the block is not asked for.
std::wstring GetScanResult_V2(const std::wstring& driverReport,
                              const std::function<std::wstring()>& getComputerInfo);

}  // namespace qb::portable
