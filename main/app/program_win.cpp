// Entry point of the main edition: the application window, the three forms and the message loop.
#include <windows.h>

#include <commctrl.h>

#include "main/app/account_window_win.h"
#include "main/app/application_window_win.h"
#include "main/app/error_handler_win.h"
#include "main/app/main_window_win.h"
#include "main/app/wait_window_win.h"
#include "shared/win/error_barrier_win.h"
#include "shared/win/message_loop_win.h"
#include "shared/win/program_setup_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  const qb::win::ProgramSetup setup(ICC_BAR_CLASSES | ICC_STANDARD_CLASSES);
  qb::win::InstallErrorReport(qb::main::ReportCurrentException);
  int result = 1;  // a window that cannot be created at all leaves nothing to run
  qb::win::RunReportingErrors(nullptr, [&] {
    // Created first and destroyed last: it owns the forms.
    qb::main::TApplication Application(instance);
    qb::main::TForm1 Form1(instance, Application.Handle());
    qb::main::TfrmAccount frmAccount(instance, Form1.Handle());
    qb::main::TfrmWaiting frmWaiting(instance, Form1.Handle());
    Form1.AttachWindows(&frmAccount, &frmWaiting);
    Application.SetMainWindow(Form1.Handle());
    Application.ShowMainWindow(show);
    result = qb::win::RunMessageLoop();  // until the main window is destroyed
  });
  return result;
}
