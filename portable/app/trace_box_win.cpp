#include "portable/app/trace_box_win.h"

#include <commctrl.h>

#include <utility>

#include "portable/support/pending_messages_win.h"
#include "shared/win/ansi_win.h"

namespace qbp {
namespace {

constexpr UINT_PTR kSubclassId = 0x7154;  // this class's place in the box's subclass chain

}  // namespace

TraceBox::TraceBox(HWND textBox) : box_(textBox) {
  // 0 lifts the limit (30000 characters by default for a multi-line box).
  ::SendMessageA(box_, EM_SETLIMITTEXT, 0, 0);
  ::SetWindowSubclass(box_, BoxMessage, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

TraceBox::~TraceBox() {
  if (!box_) return;
  GiveLinesToBox();
  ::RemoveWindowSubclass(box_, BoxMessage, kSubclassId);
}

void TraceBox::AppendTrace(const std::wstring& line) {
  waiting_ += qb::win::ToAnsi(L"\r\n" + line);
  ProcessPendingMessages();
}

void TraceBox::GiveLinesToBox() {
  if (waiting_.empty() || !box_) return;
  // Taken first: the messages below pass through BoxMessage again.
  const std::string lines = std::exchange(waiting_, std::string());
  const int end = ::GetWindowTextLengthW(box_);
  ::SendMessageA(box_, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  ::SendMessageA(box_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(lines.c_str()));
}

LRESULT CALLBACK TraceBox::BoxMessage(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                      DWORD_PTR self) {
  auto& trace = *reinterpret_cast<TraceBox*>(self);
  switch (msg) {
    case WM_DESTROY:  // the text goes with the box
      trace.waiting_.clear();
      break;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(box, BoxMessage, kSubclassId);
      trace.box_ = nullptr;
      break;
    case WM_SETTEXT:  // a new text replaces the lines too
      trace.waiting_.clear();
      break;
    default:
      trace.GiveLinesToBox();
  }
  return ::DefSubclassProc(box, msg, wp, lp);
}

}  // namespace qbp
