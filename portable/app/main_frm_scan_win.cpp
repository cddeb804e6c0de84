// MainFrm as the host of a scan: ScanDrivers and every step it asks of the window and system.
#include <windows.h>

#include "portable/app/file_module_win.h"
#include "portable/app/main_frm_win.h"
#include "portable/app/scan_id_win.h"
#include "portable/app/submission_page.h"
#include "portable/devices/device_report_win.h"
#include "portable/devices/pending_messages_win.h"
#include "portable/devices/scan_result.h"
#include "portable/devices/setup_log_win.h"
#include "portable/devices/trace_box_win.h"
#include "portable/pcinfo/computer_info_win.h"
#include "portable/pcinfo/hardware_serial_win.h"
#include "portable/processes/process_list_win.h"
#include "portable/support/base64_coder.h"

namespace qbp {

void MainFrm::ScanDrivers(const std::wstring& mode) { qbp::ScanDrivers(mode, *this); }

void MainFrm::SetStatus(const std::wstring& text) { wait_->SetStatus(text); }

void MainFrm::WriteLog(const std::wstring& message) { qbp::WriteLog(message); }

void MainFrm::AppendTrace(const std::wstring& line) { qbp::AppendTrace(Text1, line); }

void MainFrm::DoEvents() { ProcessPendingMessages(); }

std::wstring MainFrm::GetScanResult() {
  const std::wstring report = GetDriverReport(*this);
  return GetScanResult_V2(report, [this] { return GetComputerInfo(*this); });
}

std::wstring MainFrm::EncryptData(const std::wstring& text) { return EncodeTextBase64(text); }

// Over the active window: the wait window while it is shown, else this one.
void MainFrm::ShowMessage(const std::wstring& text) { ShowScanMessage(text); }

void MainFrm::UnloadWaitWindow() {
  if (wait_->Visible()) wait_->Unload();
}

std::wstring MainFrm::FillPage(const std::wstring& encodedResult) {
  PortablePageInputs inputs;
  inputs.email = account_->Email();
  inputs.password = account_->Password();
  inputs.encodedDrivers = encodedResult;
  inputs.hardwareSerial = [this] { return GetHWSerial(*this); };
  inputs.newScanId = [] { return NewScanId(); };
  inputs.setupApiLog = [] { return GetSetupApiLog(); };
  inputs.processList = [this] { return GetProcessList(*this); };
  return BuildPortablePage(WindowTextOf(txtDriverTemplate), inputs,
                           [this](const std::wstring& text) { return EncryptData(text); });
}

}  // namespace qbp
