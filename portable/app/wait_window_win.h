#pragma once
// frmWait: the borderless modal window that runs a scan. On activation it creates its progress
// bar, runs the main window's ScanDrivers with the scan mode, and unloads; its timer sweeps the
// bar whenever the scan lets window messages run.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "portable/app/form_base_win.h"
#include "portable/app/progress_bar_win.h"
#include "shared/win/message_box_win.h"
#include "shared/win/modal_show_win.h"

namespace qb::portable {

class frmWait : public FormBase {
 public:
  enum ControlId { kPicture1 = 401, kLblStatus };
  static constexpr UINT_PTR kTimer1 = 1;
  static constexpr UINT kTimer1Interval = 5;  // ms

  // scan runs ScanDrivers(mode); stop sets the main window's stop flag (StopScan).
  frmWait(HINSTANCE instance, HWND owner, std::function<void(const std::wstring&)> scan,
          std::function<void()> stop);
  ~frmWait() override;

  void SetScanMode(const std::wstring& mode) { gScanMode = mode; }
  // Loads the window, shows it centred on its owner, and returns once it is unloaded. The
  // scan runs once per showing.
  void ShowModal();
  // Destroys the window; nothing when it is not loaded.
  void Unload() noexcept;
  bool Loaded() const { return Handle() != nullptr; }
  bool Visible() const { return Loaded() && ::IsWindowVisible(Handle()); }
  // StopScan, then unload.
  void Cancel();
  // The status label's caption (no effect when the window is not loaded).
  void SetStatus(const std::wstring& text);

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Load();
  void Form_Activate();
  void Timer1_Timer();

  HINSTANCE instance_;
  HWND owner_;
  std::function<void(const std::wstring&)> scan_;
  std::function<void()> stop_;
  std::wstring gScanMode;
  std::unique_ptr<cProgressBar> cProgress;
  qb::win::ModalShow modal_;
  bool activated_ = false;  // this showing has run its scan
  qb::win::GdiObject font_;
  HWND Picture1 = nullptr, lblStatus = nullptr;
  // While loaded and shown it owns the scan's message boxes, which are then drawn above it.
  std::optional<qb::win::MessageBoxOwnerWhileShown> box_owner_;
};

}  // namespace qb::portable
