// MainFrm as the host of a scan: ScanDrivers and every step it asks of the window and system.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>

#include "portable/app/file_module_win.h"
#include "portable/app/main_frm_win.h"
#include "portable/devices/device_report_win.h"
#include "portable/devices/pending_messages_win.h"
#include "portable/devices/scan_result.h"
#include "portable/devices/setup_log_win.h"
#include "portable/devices/trace_box_win.h"
#include "portable/pcinfo/computer_info_win.h"
#include "portable/pcinfo/hardware_serial_win.h"
#include "portable/processes/process_list_win.h"
#include "portable/support/base64_coder.h"
#include "shared/win/ansi_win.h"
#include "shared/win/environment_win.h"

namespace qbp {
namespace {

// Interim until the page module lands: every occurrence, left to right, case-sensitive.
std::wstring ReplaceAll(std::wstring text, const std::wstring& what, const std::wstring& with) {
  for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::wstring InterimScanId() {
  GUID guid{};
  if (FAILED(::CoCreateGuid(&guid))) return L"";
  wchar_t text[33] = {};
  std::swprintf(text, 33, L"%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return text;
}

}  // namespace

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

void MainFrm::ShowMessage(const std::wstring& text) {
  // Over the wait window while it is shown, else over this window.
  HWND owner = wait_->Visible() ? wait_->Handle() : Handle();
  ::MessageBoxA(owner, qb::win::ToAnsi(text).c_str(), "Quillborne", MB_OK);
}

void MainFrm::UnloadWaitWindow() {
  if (wait_->Visible()) wait_->Unload();
}

std::wstring MainFrm::FillPage(const std::wstring& encodedResult) {
  std::wstring page = WindowTextOf(txtDriverTemplate);
  page = ReplaceAll(page, L"[version]", L"4.2.5.001");
  page = ReplaceAll(page, L"[portable]", L"1");
  page = ReplaceAll(page, L"[email]", account_->Email());
  page = ReplaceAll(page, L"[password]", account_->Password());
  page = ReplaceAll(page, L"[drivers]", encodedResult);
  page = ReplaceAll(page, L"[hwid]", EncryptData(GetHWSerial(*this)));
  page = ReplaceAll(page, L"[scanid]", InterimScanId());
  page = ReplaceAll(page, L"[setup_api_log]", EncryptData(GetSetupApiLog()));
  page = ReplaceAll(page, L"[proc]", EncryptData(GetProcessList(*this)));
  return page;
}

std::wstring MainFrm::TempDir() {
  const std::string folder = qb::win::EnvironmentValue("TEMP") + "\\quillborne\\";
  ::CreateDirectoryA(folder.c_str(), nullptr);  // fails harmlessly when it exists
  return qb::win::FromAnsi(folder);
}

void MainFrm::WriteFile(const std::wstring& path, const std::wstring& text) {
  WriteTextFile(path, text, false);
}

void MainFrm::OpenLink(const std::wstring& path) {
  ::ShellExecuteA(nullptr, "open", qb::win::ToAnsi(path).c_str(), "", "", SW_SHOWNORMAL);
}

void MainFrm::MinimiseMainWindow() { ::ShowWindow(Handle(), SW_MINIMIZE); }

std::wstring MainFrm::ShowSaveAsDialog(const std::wstring&, const std::wstring&) {
  return L"";  // interim until the save dialog lands: the offline copy is not offered
}

std::wstring MainFrm::Environment(const std::wstring& name) {
  return qb::win::FromAnsi(qb::win::EnvironmentValue(qb::win::ToAnsi(name)));
}

}  // namespace qbp
