// Where the portable edition's device walk spends its time under Wine, per device. Run it on
// demand in a prefix with the devices to walk (bench/scan_speed_wine.sh makes such prefixes):
//
//   wine build/win64/portable_scan_profile.exe [buffered|direct] [rounds]
//
// It runs the real device walk over this computer's devices inside a shown wait window (its
// 5 ms timer sweeping the bar) with a trace box beyond the client area of a shown form, as a
// scan does, and adds up the time of each kind of step: the setup API, the registry, the status
// label, the debug log, the trace box and the processing of pending window messages (timer
// ticks, repaints). "buffered" is the trace box as the program has it; "direct" puts each line
// into the text box at once, as the program did before, for comparison.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "portable/app/form_base_win.h"
#include "portable/app/wait_window_win.h"
#include "portable/devices/device_report.h"
#include "portable/devices/device_walk_win.h"
#include "portable/scan/scan_message_win.h"
#include "portable/support/settings_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/handles_win.h"
#include "shared/win/message_loop_win.h"

namespace {

double Now() {
  LARGE_INTEGER frequency, count;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Milliseconds and calls of one kind of step.
struct Tally {
  const char* name;
  double ms = 0;
  long calls = 0;
  template <typename Step>
  auto Time(Step&& step) {
    const double start = Now();
    struct Add {
      Tally& tally;
      double start;
      ~Add() {
        tally.ms += Now() - start;
        ++tally.calls;
      }
    } add{*this, start};
    return step();
  }
};

struct Profile {
  Tally setup_api{"setup API"}, registry{"registry"}, status{"status label"}, log{"debug log"},
      trace{"trace box"}, messages{"pending messages"};
  long devices = 0;
};

// The system's device list, timed.
class TimedList final : public qb::portable::DeviceList {
 public:
  TimedList(std::unique_ptr<qb::portable::DeviceList> list, Profile& profile)
      : list_(std::move(list)), profile_(profile) {}
  ~TimedList() override {
    profile_.setup_api.Time([&] {
      list_.reset();
      return 0;
    });
  }
  bool SelectDevice(std::uint32_t index) override {
    const bool selected = profile_.setup_api.Time([&] { return list_->SelectDevice(index); });
    if (selected) ++profile_.devices;
    return selected;
  }
  qb::portable::PropertyReply ReadProperty(std::uint32_t code, std::uint32_t size) override {
    return profile_.setup_api.Time([&] { return list_->ReadProperty(code, size); });
  }
  qb::portable::NodeStatus QueryNodeStatus() override {
    return profile_.setup_api.Time([&] { return list_->QueryNodeStatus(); });
  }

 private:
  std::unique_ptr<qb::portable::DeviceList> list_;
  Profile& profile_;
};

class TimedSource final : public qb::portable::DeviceSource {
 public:
  explicit TimedSource(Profile& profile) : profile_(profile) {}
  std::unique_ptr<qb::portable::DeviceList> OpenPresentDevices() override {
    auto list = profile_.setup_api.Time([&] { return system_.OpenPresentDevices(); });
    if (!list) return nullptr;
    return std::make_unique<TimedList>(std::move(list), profile_);
  }
  std::wstring ReadMachineValue(const std::wstring& key, const std::wstring& name) override {
    return profile_.registry.Time([&] { return system_.ReadMachineValue(key, name); });
  }
  std::wstring TextFromAnsi(const std::string& bytes) const override {
    return system_.TextFromAnsi(bytes);
  }

 private:
  qb::portable::SystemDeviceSource system_;
  Profile& profile_;
};

// The scan's progress over the real windows and log, timed.
class TimedProgress final : public qb::portable::ScanProgress {
 public:
  TimedProgress(Profile& profile, qb::portable::frmWait& wait, HWND box, bool buffered)
      : profile_(profile), wait_(wait), box_(box), buffered_(buffered) {}
  void SetStatus(const std::wstring& text) override {
    profile_.status.Time([&] {
      wait_.SetStatus(text);
      return 0;
    });
  }
  void WriteLog(const std::wstring& message) override {
    profile_.log.Time([&] {
      qb::portable::WriteLog(message);
      return 0;
    });
  }
  // The trace box's part and the pending messages' part of AppendTrace, apart.
  void AppendTrace(const std::wstring& line) override {
    profile_.trace.Time([&] {
      PutLine(line);
      return 0;
    });
    DoEvents();
  }
  void DoEvents() override {
    profile_.messages.Time([] {
      qb::win::PumpPendingMessages();
      return 0;
    });
  }
  bool StopRequested() const override { return false; }
  void ShowMessage(const std::wstring& text) override { qb::portable::ShowScanMessage(text); }

 private:
  void PutLine(const std::wstring& line) {
    if (buffered_) {  // what TraceBox::AppendTrace does
      waiting_ += qb::win::ToAnsi(L"\r\n" + line);
      return;
    }
    const int end = ::GetWindowTextLengthW(box_);
    ::SendMessageA(box_, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    const std::string text = qb::win::ToAnsi(L"\r\n" + line);
    ::SendMessageA(box_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  }

 public:
  // Hands the buffered lines to the box as the trace box does when the box is read.
  void GiveLinesToBox() {
    if (waiting_.empty()) return;
    const int end = ::GetWindowTextLengthW(box_);
    ::SendMessageA(box_, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    ::SendMessageA(box_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(waiting_.c_str()));
    waiting_.clear();
  }

 private:
  Profile& profile_;
  qb::portable::frmWait& wait_;
  HWND box_;
  bool buffered_;
  std::string waiting_;
};

struct WindowTraits {
  static HWND invalid() noexcept { return nullptr; }
  static void close(HWND h) noexcept { ::DestroyWindow(h); }
};
using Window = qb::win::Unique<HWND, WindowTraits>;

void PrintProfile(const Profile& p, double wall, double handOver) {
  const double devices = p.devices > 0 ? static_cast<double>(p.devices) : 1.0;
  std::printf("%-18s %10s %9s %12s\n", "step", "ms", "calls", "ms/device");
  double counted = 0;
  for (const Tally* t : {&p.setup_api, &p.registry, &p.status, &p.log, &p.trace, &p.messages}) {
    std::printf("%-18s %10.1f %9ld %12.3f\n", t->name, t->ms, t->calls, t->ms / devices);
    counted += t->ms;
  }
  std::printf("%-18s %10.1f %9s %12.3f\n", "rest of the walk", wall - counted, "",
              (wall - counted) / devices);
  std::printf("%-18s %10.1f %9s %12.3f   (%ld devices)\n", "walk in all", wall, "", wall / devices,
              p.devices);
  std::printf("%-18s %10.1f   (once, when the box is first read after the walk)\n",
              "lines to the box", handOver);
}

}  // namespace

int main(int argc, char** argv) {
  const bool buffered = argc < 2 || std::strcmp(argv[1], "direct") != 0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  qb::win::GdiObject font = qb::portable::MakeFormFont("MS Sans Serif", 8.25);
  // A shown form with the trace box beyond its client area, as on the main form.
  Window form(::CreateWindowExA(0, "STATIC", "scan profile", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                280, nullptr, nullptr, instance, nullptr));
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                      ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
  std::printf("trace box: %s\n", buffered ? "buffered (as built)" : "direct (each line at once)");
  for (int round = 0; round < rounds; ++round) {
    HWND box = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "Text1\r\n", style, 552, 64, 385, 153,
                                 form.get(), nullptr, instance, nullptr);
    ::SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(qb::win::FontOf(font)), FALSE);
    ::SendMessageA(box, EM_SETLIMITTEXT, 0, 0);
    Profile profile;
    double wall = 0, handOver = 0;
    std::wstring report;
    qb::portable::frmWait* waitWindow = nullptr;
    qb::portable::frmWait wait(
        instance, form.get(),
        [&](const std::wstring&) {
          TimedProgress progress(profile, *waitWindow, box, buffered);
          TimedSource source(profile);
          const double start = Now();
          report = qb::portable::DeviceManagerApi(source, progress, [](const std::wstring&) {
                   }).GetDriverReport();
          wall = Now() - start;
          const double before = Now();
          progress.GiveLinesToBox();
          ::GetWindowTextLengthW(box);
          handOver = Now() - before;
        },
        [] {});
    waitWindow = &wait;
    wait.SetScanMode(L"online");
    wait.ShowModal();
    std::printf("\nround %d: report of %zu characters, trace box of %d characters\n", round + 1,
                report.size(), ::GetWindowTextLengthW(box));
    PrintProfile(profile, wall, handOver);
    ::DestroyWindow(box);
  }
  return 0;
}
