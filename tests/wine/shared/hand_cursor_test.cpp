#include "shared/win/hand_cursor_win.h"

#include <gtest/gtest.h>

namespace {

// A parent with two static children, the way the forms hold their pictures and link labels.
class HandCursorSurface {
 public:
  HandCursorSurface() {
    parent_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    picture = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 50, parent_, nullptr, nullptr,
                                nullptr);
    label = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 60, 0, 50, 50, parent_, nullptr, nullptr,
                              nullptr);
  }
  ~HandCursorSurface() { ::DestroyWindow(parent_); }
  HandCursorSurface(const HandCursorSurface&) = delete;
  HandCursorSurface& operator=(const HandCursorSurface&) = delete;

  HWND parent() const { return parent_; }
  HWND picture = nullptr, label = nullptr;

 private:
  HWND parent_ = nullptr;
};

TEST(HandCursor, IsTheSystemsHand) {
  EXPECT_NE(qb::win::HandCursor(), nullptr);
  EXPECT_EQ(qb::win::HandCursor(), ::LoadCursorA(nullptr, IDC_HAND));
  EXPECT_NE(qb::win::HandCursor(), ::LoadCursorA(nullptr, IDC_ARROW));
}

TEST(HandCursor, ShownOverTheNamedControlsOnly) {
  HandCursorSurface surface;
  ASSERT_NE(surface.label, nullptr);
  const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);

  for (HWND over : {surface.picture, surface.label}) {
    ::SetCursor(arrow);
    EXPECT_TRUE(qb::win::ShowHandOver(over, {surface.picture, surface.label}));
    EXPECT_EQ(::GetCursor(), qb::win::HandCursor());
  }
  for (HWND over : {surface.parent(), surface.label}) {
    ::SetCursor(arrow);
    EXPECT_FALSE(qb::win::ShowHandOver(over, {surface.picture}));
    EXPECT_EQ(::GetCursor(), arrow) << "the cursor is left to the default handling";
  }
}

}  // namespace
