// Entry point of the portable edition: the main window (which loads the other two) and the
// message loop. The program ends when the main window is closed.
#include <windows.h>

#include <commctrl.h>

#include "portable/app/form_base_win.h"
#include "portable/app/main_window_win.h"
#include "shared/win/error_barrier_win.h"
#include "shared/win/message_loop_win.h"
#include "shared/win/program_setup_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  const qb::win::ProgramSetup setup(ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES);
  qb::win::InstallErrorReport(qb::portable::ShowRunTimeError);
  int result = 1;
  qb::win::RunReportingErrors(nullptr, [&] {
    qb::portable::MainFrm main(instance);
    main.Show(show);
    result = qb::win::RunMessageLoop();
  });
  return result;
}
