#pragma once
#include <windows.h>

#include <string>

namespace qb::main {

// A modal message box with one OK button, titled with the application title "Quillborne"; the
// wait window owns it while it is shown (qb::win::ShowMessageBox).
void ShowMessage(HWND owner, const std::string& text);

}  // namespace qb::main
