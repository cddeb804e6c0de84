#include "shared/win/modal_show_win.h"

#include "shared/win/message_loop_win.h"
#include "shared/win/window_place_win.h"

namespace qb::win {

void ModalShow::Run(HWND window, const std::function<void()>& whenShown) {
  if (shown_) return;
  CentreOn(window, owner_);
  shown_ = true;
  ::EnableWindow(owner_, FALSE);
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  if (whenShown) whenShown();
  RunModalLoop([this] { return !shown_; });
}

void ModalShow::End() {
  if (!shown_) return;
  shown_ = false;
  ::EnableWindow(owner_, TRUE);
}

void ModalShow::ActivateOwner() const {
  if (owner_ && ::IsWindow(owner_) && ::IsWindowVisible(owner_)) ::SetActiveWindow(owner_);
}

}  // namespace qb::win
