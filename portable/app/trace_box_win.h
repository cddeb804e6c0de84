#pragma once
// The trace box: the main form's off-screen multi-line text box that lists every device.
//
// A scan adds a dozen lines a device. Wine's text box lays out, scrolls and redraws itself on
// every change (10 to 20 ms a line, and far more for a long line of digits and dots), although
// nobody sees the box. So the lines wait in a buffer of the trace's own and go into the box
// together as soon as any message reaches it (its text read, a repaint, a resize): whoever
// looks at the box finds every line, in order, and a line costs only its own length.
#include <windows.h>

#include <string>

namespace qbp {

class TraceBox {
 public:
  // textBox: a multi-line edit box; its length limit is lifted, so that no line is ever cut.
  explicit TraceBox(HWND textBox);
  ~TraceBox();
  TraceBox(const TraceBox&) = delete;
  TraceBox& operator=(const TraceBox&) = delete;

  // Adds CR LF and the line (in the ANSI code page) at the end of the box's text, wherever its
  // caret stands, then lets pending window messages run.
  void AppendTrace(const std::wstring& line);

  HWND Handle() const { return box_; }

 private:
  static LRESULT CALLBACK BoxMessage(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                     DWORD_PTR self);
  // Puts the waiting lines at the end of the box's text.
  void GiveLinesToBox();

  HWND box_;
  std::string waiting_;  // CR LF and a line, for each line not yet in the box
};

}  // namespace qbp
