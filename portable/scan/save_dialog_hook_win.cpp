#include "portable/scan/save_dialog_hook_win.h"

#include <cstddef>
#include <vector>

#include "portable/scan/save_dialog.h"
#include "shared/win/ansi_win.h"

namespace qb::portable {
namespace {

constexpr char kComdlgFile[] = "Comdlg32.dll";
constexpr WPARAM kDetailsViewCommand = 0x702C;  // the shell view's "Details" menu command

DWORD StructSize() {
  return static_cast<DWORD>(SaveDialogStructSize(IsComdlgVersion5(), sizeof(OPENFILENAMEA),
                                                 offsetof(OPENFILENAMEA, pvReserved)));
}

}  // namespace

bool IsComdlgVersion5() {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(kComdlgFile, &ignored);
  if (size == 0) return false;
  std::vector<unsigned char> block(size);
  if (!::GetFileVersionInfoA(kComdlgFile, 0, size, block.data())) return false;
  void* info = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(block.data(), "\\", &info, &length) || info == nullptr) return false;
  return IsMajorVersion5OrLater(static_cast<const unsigned char*>(info), length);
}

UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || lParam == 0) return 0;
  // The real header of this build: 12 bytes in a 32-bit one, 24 in a 64-bit one.
  const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
  if (!SwitchesToDetailsView(message, static_cast<int>(header.code))) return 0;
  if (HWND view = ::FindWindowExA(::GetParent(dialog), nullptr, "SHELLDLL_DefView", nullptr))
    ::SendMessageA(view, WM_COMMAND, kDetailsViewCommand, 0);
  return 0;
}

SaveAsDialogRequest::SaveAsDialogRequest(const std::wstring& proposedName,
                                         const std::wstring& initialFolder)
    : filter_(SaveDialogFilter()),
      file_(SaveDialogFileBuffer(qb::win::ToAnsi(proposedName))),
      file_title_(kSaveDialogMaxFileTitle, '\0'),
      initial_folder_(qb::win::ToAnsi(initialFolder)) {
  fields_.lStructSize = StructSize();
  fields_.hwndOwner = nullptr;
  fields_.lpstrFilter = filter_.c_str();
  fields_.nFilterIndex = kSaveDialogFilterIndex;
  fields_.lpstrFile = file_.data();
  fields_.nMaxFile = kSaveDialogMaxFile;
  fields_.lpstrFileTitle = file_title_.data();
  fields_.nMaxFileTitle = kSaveDialogMaxFileTitle;
  fields_.lpstrInitialDir = initial_folder_.c_str();
  fields_.lpstrTitle = kSaveDialogTitle;
  fields_.Flags = kSaveDialogFlags;
  fields_.lpstrDefExt = kSaveDialogDefaultExtension;
  fields_.lpfnHook = FileDialogHookProc;
}

std::wstring SaveAsDialogRequest::Run() {
  const bool accepted = ::GetSaveFileNameA(&fields_) != FALSE;
  return qb::win::FromAnsi(ChosenPath(accepted, file_));
}

std::wstring ShowSaveAsDialog(const std::wstring& proposedName, const std::wstring& initialFolder) {
  return SaveAsDialogRequest(proposedName, initialFolder).Run();
}

}  // namespace qb::portable
