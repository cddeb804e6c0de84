// The message boxes of both editions against a hostile screen: a box shown while the wait window
// is up must lie above it, and a message naming a long path must stay on the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "foreign_window.h"
#include "installed_error_report.h"
#include "main/app/error_handler_win.h"
#include "main/app/wait_window_win.h"
#include "main/scan/scan_message_win.h"
#include "portable/app/form_base_win.h"
#include "portable/app/wait_window_win.h"
#include "portable/scan/scan_message_win.h"
#include "portable/support/vb_error.h"
#include "shared/win/error_barrier_win.h"

namespace {

using qb::test::DialogDriver;
using qb::test::Press;
using qb::test::WaitForDialog;

constexpr int kMessageText = 0xFFFF;  // the message's static in a message box

// What the second thread saw of the box before pressing its first button.
struct SeenBox {
  bool found = false;
  HWND owner = nullptr;
  bool above_wait_window = false;
  bool button_hits_the_box = false;  // the window under the centre of the button is the box's
  RECT rect{};
  std::string text;
};

// True when `upper` comes before `lower` in the z-order (walking up from `lower`).
bool IsAbove(HWND upper, HWND lower) {
  for (HWND w = ::GetWindow(lower, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV))
    if (w == upper) return true;
  return false;
}

HWND FirstButton(HWND box) {
  for (int id : {IDOK, IDABORT, IDRETRY, IDIGNORE})
    if (HWND button = ::GetDlgItem(box, id)) return button;
  return nullptr;
}

std::string DialogItemText(HWND dialog, int id) {
  std::vector<char> text(8192);
  ::GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// Finds the box titled `title`, looks at it against the wait window, then presses its button.
std::function<void()> InspectBox(const std::string& title, const HWND& waitWindow, SeenBox& seen) {
  return [&title, &waitWindow, &seen] {
    HWND box = WaitForDialog(title);
    if (!box) return;
    ::Sleep(200);  // shown and placed
    seen.found = true;
    seen.owner = ::GetWindow(box, GW_OWNER);
    ::GetWindowRect(box, &seen.rect);
    seen.text = DialogItemText(box, kMessageText);
    if (waitWindow) seen.above_wait_window = IsAbove(box, waitWindow);
    if (HWND button = FirstButton(box)) {
      RECT r{};
      ::GetWindowRect(button, &r);
      HWND hit = ::WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      seen.button_hits_the_box = hit && ::GetAncestor(hit, GA_ROOT) == box;
      Press(box, ::GetDlgCtrlID(button));
    }
  };
}

std::string WithoutLineBreaks(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

RECT WorkArea() {
  RECT area{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// A path of 280 characters without a blank, through a folder whose name of 253 characters
// offers the box no place of its own to break a line (it breaks after a backslash or a hyphen).
std::string LongPath() {
  std::string folder;
  while (folder.size() < 253) folder += "CarriedScans";
  folder.resize(253);
  return "C:\\" + folder + "\\quillborne\\drivers.html";
}

// The program's main window as the scan click leaves it: centred on the screen (so the wait
// window centred on it and a box centred on the screen overlap), shown, then disabled.
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const RECT area = WorkArea();
    const int width = 620, height = 450;
    main_ = qb::test::MakeWindow("Main", WS_OVERLAPPEDWINDOW, 0, nullptr);
    ASSERT_NE(main_, nullptr);
    ::SetWindowPos(main_, nullptr, (area.left + area.right - width) / 2,
                   (area.top + area.bottom - height) / 2, width, height, SWP_NOZORDER);
    ::ShowWindow(main_, SW_SHOWNORMAL);
    ::SetForegroundWindow(main_);
  }
  void TearDown() override { ::DestroyWindow(main_); }

  HWND main_ = nullptr;
};

using MainEditionBoxes = MainWindowFixture;

// The main edition's wait window stays on top; its boxes during a scan: the offline copy
// message and the general error handler's (an error of the account dialog's Save, which takes
// clicks while the folder browser runs, comes with a disabled or hidden owner).
TEST_F(MainEditionBoxes, ABoxShownWhileTheWaitWindowIsUpLiesAboveIt) {
  qb::main::TfrmWaiting waiting(::GetModuleHandleA(nullptr), main_);
  const struct {
    const char* what;
    std::function<void()> show;
  } cases[] = {
      {"offline copy message",
       [&] {
         qb::main::ShowMessage(main_,
                               "Now copy the file drivers.html to your USB and open it on a "
                               "computer with internet connection.");
       }},
      {"general error handler", [&] { qb::main::ShowGeneralError(main_, "Access is denied"); }},
  };
  for (const auto& c : cases) {
    ::EnableWindow(main_, FALSE);
    waiting.ShowAndPaint();
    HWND wait = waiting.Handle();
    SeenBox seen;
    {
      const std::string title = "Quillborne";
      DialogDriver driver(InspectBox(title, wait, seen));
      c.show();
    }
    ASSERT_TRUE(seen.found) << c.what;
    EXPECT_EQ(seen.owner, wait) << c.what;
    EXPECT_TRUE(seen.above_wait_window) << c.what << ": the box lies under the wait window";
    EXPECT_TRUE(seen.button_hits_the_box) << c.what << ": the wait window covers the button";
    EXPECT_TRUE(::IsWindowVisible(wait)) << c.what;
    EXPECT_TRUE(::GetWindowLongPtrA(wait, GWL_EXSTYLE) & WS_EX_TOPMOST) << c.what;
    EXPECT_TRUE(IsAbove(wait, main_)) << c.what;
    waiting.Hide();
    ::EnableWindow(main_, TRUE);
  }
}

// The page write failing in a folder of 280 characters: the error names the whole path.
TEST_F(MainEditionBoxes, AMessageNamingALongPathStaysOnTheScreenWithEveryCharacter) {
  const std::string message = LongPath() + ": Access is denied.";
  ASSERT_EQ(LongPath().size(), 280u);
  for (const bool scanning : {false, true}) {
    qb::main::TfrmWaiting waiting(::GetModuleHandleA(nullptr), main_);
    if (scanning) waiting.ShowAndPaint();
    SeenBox seen;
    {
      const std::string title = "Quillborne";
      const HWND none = nullptr;
      DialogDriver driver(InspectBox(title, none, seen));
      qb::main::ShowGeneralError(main_, message);
    }
    ASSERT_TRUE(seen.found);
    const RECT area = WorkArea();
    EXPECT_GE(seen.rect.left, area.left) << "scanning " << scanning;
    EXPECT_LE(seen.rect.right, area.right) << "scanning " << scanning;
    EXPECT_GE(seen.rect.top, area.top);
    EXPECT_LE(seen.rect.bottom, area.bottom);
    EXPECT_EQ(WithoutLineBreaks(seen.text), message);
    EXPECT_NE(seen.text, message) << "no line break in the path";
  }
}

// The portable edition's error report is the one its program installs at start-up.
class PortableEditionBoxes : public MainWindowFixture {
 protected:
  qb::test::InstalledErrorReport report_{qb::portable::ShowRunTimeError};
};

// Runs `during` as the scan of a modal frmWait over the main window; `wait` holds its handle.
void ScanWithWaitWindow(HWND mainWindow, HWND& wait, const std::function<void()>& during) {
  qb::portable::frmWait* self = nullptr;
  qb::portable::frmWait frm(
      ::GetModuleHandleA(nullptr), mainWindow,
      [&](const std::wstring&) {
        wait = self->Handle();
        during();
      },
      [] {});
  self = &frm;
  frm.SetScanMode(L"online");
  frm.ShowModal();
}

// The portable edition's boxes during a scan: its scan message (the page delivery's and the
// device report's) and a form's error box given the main window (below the modal wait window)
// as its owner, also when another program took the foreground meanwhile.
TEST_F(PortableEditionBoxes, ABoxShownWhileTheWaitWindowIsUpLiesAboveIt) {
  const struct {
    const char* what;
    std::function<void()> show;
  } cases[] = {
      {"scan message of the page delivery",
       [] { qb::portable::ShowScanMessage(L"Uknown error occcur"); }},
      {"scan message of the device report",
       [] { qb::portable::ShowScanMessage(L"Error, can't get Regestryproperty"); }},
      {"form error box",
       [this] {
         qb::win::RunReportingErrors(main_, [] {
           throw qb::portable::VbError(qb::portable::kErrInvalidArgument, L"test",
                                       L"Access is denied.");
         });
       }},
  };
  for (const auto& c : cases) {
    for (const bool foregroundElsewhere : {false, true}) {
      HWND wait = nullptr;
      SeenBox seen;
      bool waitVisibleAfter = false;
      ScanWithWaitWindow(main_, wait, [&] {
        std::optional<qb::test::ForeignWindow> browser;
        if (foregroundElsewhere) browser.emplace(true);  // the user clicked another program
        {
          const std::string title = "Quillborne";
          DialogDriver driver(InspectBox(title, wait, seen));
          c.show();
        }
        waitVisibleAfter = ::IsWindowVisible(wait) != FALSE;
      });
      ASSERT_TRUE(seen.found) << c.what;
      EXPECT_EQ(seen.owner, wait) << c.what << ", foreground elsewhere " << foregroundElsewhere;
      EXPECT_TRUE(seen.above_wait_window)
          << c.what << ", foreground elsewhere " << foregroundElsewhere;
      EXPECT_TRUE(seen.button_hits_the_box)
          << c.what << ", foreground elsewhere " << foregroundElsewhere;
      EXPECT_TRUE(waitVisibleAfter) << c.what;
    }
  }
}

// A scan error raised after the scan unloaded its wait window (the page write, say) is still
// shown: the wait window's error box must not keep the destroyed window as its owner.
TEST_F(PortableEditionBoxes, AnErrorAfterTheWaitWindowWentIsStillShown) {
  HWND wait = nullptr;
  SeenBox seen;
  {
    const std::string title = "Quillborne";
    const HWND none = nullptr;
    DialogDriver driver(InspectBox(title, none, seen));
    qb::portable::frmWait* self = nullptr;
    qb::portable::frmWait frm(
        ::GetModuleHandleA(nullptr), main_,
        [&](const std::wstring&) {
          wait = self->Handle();
          self->Unload();
          throw qb::portable::VbError(qb::portable::kErrInvalidArgument, L"test",
                                      L"Access is denied.");
        },
        [] {});
    self = &frm;
    frm.ShowModal();
  }
  EXPECT_FALSE(::IsWindow(wait));
  EXPECT_TRUE(seen.found) << "the error was never shown";
  EXPECT_EQ(seen.text, "Run-time error '5':\r\n\r\nAccess is denied.");
}

TEST_F(PortableEditionBoxes, AMessageNamingALongPathStaysOnTheScreenWithEveryCharacter) {
  const std::string narrowPath = LongPath();
  const std::wstring path(narrowPath.begin(), narrowPath.end());
  SeenBox seen;
  HWND wait = nullptr;
  ScanWithWaitWindow(main_, wait, [&] {
    const std::string title = "Quillborne";
    DialogDriver driver(InspectBox(title, wait, seen));
    qb::win::RunReportingErrors(nullptr, [&] {
      throw qb::portable::VbError(75, L"WriteTextFile", path + L": Access is denied.");
    });
  });
  ASSERT_TRUE(seen.found);
  const RECT area = WorkArea();
  EXPECT_GE(seen.rect.left, area.left);
  EXPECT_LE(seen.rect.right, area.right);
  EXPECT_GE(seen.rect.top, area.top);
  EXPECT_LE(seen.rect.bottom, area.bottom);
  EXPECT_EQ(WithoutLineBreaks(seen.text),
            "Run-time error '75':" + LongPath() + ": Access is denied.");
  EXPECT_TRUE(seen.above_wait_window);
}

}  // namespace
