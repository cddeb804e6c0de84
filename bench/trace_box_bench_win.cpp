// How long one trace line takes to reach the portable edition's trace box, for driver values of
// 5,000 to 70,000 characters, and where that time goes. Run it under Wine on demand:
//
//   wine build/win64/trace_box_bench.exe [length ...]
//
// For each value it times AppendTrace of "sDriverVersion: " + the value into a fresh box made
// like the main form's trace box (multi-line, both scroll bars, outside the client area of a
// shown form), then AppendTrace of the short line that follows it in a scan, then a read of the
// box's text, then its line count, which hands the waiting lines to the box. It then times the
// step of the box's line layout that costs: the text box measures every changed line with
// Uniscribe, whose itemizing runs the bidirectional algorithm over the whole line. The same
// itemizing without that pass is timed beside it.
#include <windows.h>
#include <usp10.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "portable/app/form_base_win.h"
#include "portable/app/trace_box_win.h"
#include "shared/win/handles_win.h"

namespace {

struct WindowTraits {
  static HWND invalid() noexcept { return nullptr; }
  static void close(HWND h) noexcept { ::DestroyWindow(h); }
};
using Window = qb::win::Unique<HWND, WindowTraits>;

double Milliseconds(const std::function<void()>& step) {
  LARGE_INTEGER frequency, start, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  step();
  ::QueryPerformanceCounter(&end);
  return static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

// A value of `length` characters: a digit and a separator in turn ("0.1.2."), or letters.
std::wstring Value(const char* kind, std::size_t length) {
  std::wstring value;
  for (std::size_t i = 0; value.size() < length; ++i) {
    if (std::string(kind) == "letters") {
      value += static_cast<wchar_t>(L'a' + i % 26);
    } else {
      value += static_cast<wchar_t>(L'0' + i % 10);
      value += std::string(kind) == "digits-dots" ? L'.' : L'-';
    }
  }
  value.resize(length);
  return value;
}

// A shown form with the trace box beyond its client area, as on the main form.
struct TraceForm {
  explicit TraceForm(HFONT font) {
    form.reset(::CreateWindowExA(0, "STATIC", "trace box bench", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                                 400, 280, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr));
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                        ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
    box = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "Text1\r\n", style, 552, 64, 385, 153,
                            form.get(), nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  Window form;
  HWND box = nullptr;  // a child: destroyed with the form
};

void TimeAppends(const char* kind, std::size_t length, HFONT font) {
  TraceForm trace(font);
  qb::portable::TraceBox box(trace.box);
  const std::wstring line = L"sDriverVersion: " + Value(kind, length);
  const double append = Milliseconds([&] { box.AppendTrace(line); });
  const double next = Milliseconds([&] { box.AppendTrace(L"sDriverDate: 6-21-2006"); });
  // A line count is the first use of the box that hands it the waiting lines, which it then
  // lays out; reading its text does not.
  int length_read = 0;
  const double read = Milliseconds([&] { length_read = ::GetWindowTextLengthW(trace.box); });
  const double handOver = Milliseconds([&] { ::SendMessageW(trace.box, EM_GETLINECOUNT, 0, 0); });
  const int expected = static_cast<int>(7 + 2 + line.size() + 2 + 22);
  std::printf("%-14s %7zu %12.1f %12.1f %12.1f %12.0f %s\n", kind, length, append, next, read,
              handOver, length_read == expected ? "" : "TEXT LENGTH WRONG");
}

// Itemizes the line as the box's layout does (with a control and a state, which runs the
// bidirectional pass) and without them.
void TimeItemizing(const char* kind, std::size_t length) {
  const std::wstring line = L"sDriverVersion: " + Value(kind, length);
  const int count = static_cast<int>(line.size());
  std::vector<SCRIPT_ITEM> items(line.size() + 1);
  int found = 0;
  const double bare = Milliseconds(
      [&] { ::ScriptItemize(line.c_str(), count, count, nullptr, nullptr, items.data(), &found); });
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  const double bidi = Milliseconds(
      [&] { ::ScriptItemize(line.c_str(), count, count, &control, &state, items.data(), &found); });
  std::printf("%-14s %7zu %12.0f %12.0f %8d\n", kind, length, bidi, bare, found);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> lengths;
  for (int i = 1; i < argc; ++i) lengths.push_back(std::strtoul(argv[i], nullptr, 10));
  if (lengths.empty()) lengths = {5000, 20000, 40000, 70000};
  const char* kinds[] = {"digits-dots", "digits-dashes", "letters"};
  qb::win::GdiObject font = qb::portable::MakeFormFont("MS Sans Serif", 8.25);

  std::printf("AppendTrace into the trace box, milliseconds\n");
  std::printf("%-14s %7s %12s %12s %12s %12s\n", "value", "length", "value line", "next line",
              "text read", "line count");
  for (const char* kind : kinds)
    for (std::size_t length : lengths) {
      TimeAppends(kind, length, qb::win::FontOf(font));
      std::fflush(stdout);
    }

  std::printf("\nItemizing the value line (one pass of the box's line layout), milliseconds\n");
  std::printf("%-14s %7s %12s %12s %8s\n", "value", "length", "with bidi", "without", "items");
  for (const char* kind : kinds)
    for (std::size_t length : lengths) {
      TimeItemizing(kind, length);
      std::fflush(stdout);
    }
  return 0;
}
