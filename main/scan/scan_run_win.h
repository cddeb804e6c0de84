#pragma once
// The scan a click on the scan picture runs: the report, the payloads, the page and its delivery,
// opened in the browser online, or copied to a folder the user picks offline.
#include <windows.h>

#include <functional>
#include <string>

#include "main/devices/device_walk_win.h"
#include "main/pcinfo/computer_info_win.h"

namespace qb::main {

// What the scan takes from the main window.
struct ScanWindow {
  HWND owner;                                  // of its message boxes, browser and folder dialog
  std::string page_template;                   // DriverTemplateMemo's text as the scan starts
  std::string app_version;                     // the page's [version]
  std::function<bool()> internet_unavailable;  // chkboxInternet, asked once the page is written
};

// Enumerates the devices afresh, then the report text with the computer facts.
std::string BuildDriverReport(DriverController& drivers, PCInfoController& pcInfo);

// One scan: the page is written to driver.html in %TEMP%\quillborne, then opened in the browser;
// offline, it is copied instead as drivers.html to the folder the user picks, which is then
// opened, and the uploader is started with the scan id when it is there. An error ends the scan
// and reaches the caller.
void RunScan(const ScanWindow& window, DriverController& drivers, PCInfoController& pcInfo);

}  // namespace qb::main
