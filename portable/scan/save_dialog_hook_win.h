#pragma once
// MDialogHook: the common dialog for saving a file, whose hook keeps the file list in the
// details view.
#include <windows.h>

#include <commdlg.h>

#include <string>

namespace qb::portable {

// True when the major file version of "Comdlg32.dll" is 5 or more; false when it has no
// readable version resource.
bool IsComdlgVersion5();

// The explorer-style hook: each time the dialog shows a folder, it sends the shell's file list
// (the "SHELLDLL_DefView" child of the dialog) the details-view command. Always returns 0, so
// the dialog does its default processing.
UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The save dialog's structure and the buffers it points into, filled as ShowSaveAsDialog passes
// it: no owner, the filter with "HTML (.html)" preselected, the proposed name in a 700-character
// file buffer, a 260-character title buffer, the initial folder, the title "Save File As...",
// the flags 0x1088042E, the default extension "doc" and FileDialogHookProc. The structure size
// is sizeof(OPENFILENAMEA) from a version 5 or later library, else the size up to pvReserved
// (88 and 76 in a 32-bit build). Texts are converted to the ANSI code page here.
class SaveAsDialogRequest {
 public:
  SaveAsDialogRequest(const std::wstring& proposedName, const std::wstring& initialFolder);
  SaveAsDialogRequest(const SaveAsDialogRequest&) = delete;
  SaveAsDialogRequest& operator=(const SaveAsDialogRequest&) = delete;

  // The structure as it will be passed; a caller may look at it, or chain its own hook.
  OPENFILENAMEA& fields() { return fields_; }

  // Shows the dialog (modal, until the user closes it). The chosen full path; "" when the user
  // cancelled, the dialog failed or it returned an empty name.
  std::wstring Run();

 private:
  std::string filter_;
  std::string file_;
  std::string file_title_;
  std::string initial_folder_;
  OPENFILENAMEA fields_{};
};

// SaveAsDialogRequest(proposedName, initialFolder).Run().
std::wstring ShowSaveAsDialog(const std::wstring& proposedName, const std::wstring& initialFolder);

}  // namespace qb::portable
