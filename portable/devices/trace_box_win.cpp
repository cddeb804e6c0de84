#include "portable/devices/trace_box_win.h"

#include "portable/devices/pending_messages_win.h"
#include "shared/win/ansi_win.h"

namespace qbp {

void AppendTrace(HWND textBox, const std::wstring& line) {
  // 0 lifts the limit (30000 characters by default for a multi-line box).
  ::SendMessageA(textBox, EM_SETLIMITTEXT, 0, 0);
  // Append instead of setting the whole text again: each line then costs its own length.
  const int end = ::GetWindowTextLengthW(textBox);
  ::SendMessageA(textBox, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  const std::string text = qb::win::ToAnsi(L"\r\n" + line);
  ::SendMessageA(textBox, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  ProcessPendingMessages();
}

}  // namespace qbp
