#pragma once
// ScanDrivers, the portable scan: the inventory, the page, and its delivery online or offline.
// The steps it calls on the windows, the system and the files come through ScanHost, so the
// order of its log lines, status texts and actions is the same for every caller.
#include <string>

#include "portable/scan/scan_delivery.h"
#include "portable/support/scan_progress.h"

namespace qb::portable {

class ScanHost : public ScanProgress {
 public:
  // Clears the main window's stop flag (bStopScan).
  virtual void ClearStopFlag() = 0;
  // GetScanResult_V2: the device report and the computer block, "" when no device is reported.
  virtual std::wstring GetScanResult() = 0;
  // The Base64 text of the input (EncryptData).
  virtual std::wstring EncryptData(const std::wstring& text) = 0;
  // Unloads the wait window when it is shown.
  virtual void UnloadWaitWindow() = 0;
  // A copy of the page template with its placeholders filled: the encoded scan result goes
  // into the drivers field, the later values are gathered here, in the page's order.
  virtual std::wstring FillPage(const std::wstring& encodedResult) = 0;
  // Where the filled page goes (DeliverPage).
  virtual PageDelivery& Delivery() = 0;
};

// One scan in the given mode ("online" exactly, or offline), its steps and log lines in their
// fixed order; a step's VbError ends the scan and reaches the caller.
void ScanDrivers(const std::wstring& mode, ScanHost& host);

}  // namespace qb::portable
