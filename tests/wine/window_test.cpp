// The Win32 window framework on real windows: dialogs from the executable's templates, message
// routing, the modal loop, owner-drawn buttons, posted messages, timers, layered windows and the
// paint context.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/app_icon.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/message_box.h"
#include "framework/shell.h"
#include "framework/tray.h"
#include "framework/win32/native_win32.h"  // the backend's own records, which these tests read
#include "framework/window.h"
#include "toolkit/translucent_dialog.h"

namespace framework {
namespace {

// The dialog manager uses the first numbers from WM_USER for itself (DM_GETDEFID is WM_USER), so
// the messages of these tests have to stay clear of them.
constexpr UINT kPing = WM_USER + 5;
constexpr UINT kEnd = WM_USER + 6;

// Runs the message loop until `done` holds; false if it doesn't within `limitMs`.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000) {
  const DWORD start = ::GetTickCount();
  // One message per check: a thread that posts without pause keeps the queue from ever
  // running empty, and draining it first would never come back to the check.
  while (!done()) {
    // Unsigned subtraction keeps the limit right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    if (::GetTickCount() - start > limitMs) return false;
    ::MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      // Sleeps until input arrives, but for 20 ms at most, so a condition that changes without any
      // message is still noticed.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  return true;
}

// The parameters are kept as plain numbers. A pointer passed in lParam may be dead by the time a
// test looks at the record, so compare it but don't follow it.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A child that answers kPing itself and records every message it sees.
class RecordingWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded before either way of answering, so Saw finds messages handled here as well as those
    // passed on to the base.
    received.push_back({message, wParam, lParam});
    if (message == kPing) return static_cast<LRESULT>(wParam + lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Leaves lParam out of the comparison; a test that cares about it reads the entry in `received`
  // itself.
  bool Saw(UINT message, WPARAM wParam) const {
    for (const Received& r : received)
      if (r.message == message && r.wParam == wParam) return true;
    return false;
  }
  std::vector<Received> received;
};

class CommandDialog : public CDialog {
 public:
  explicit CommandDialog(int templateId) : CDialog(templateId, nullptr) {}
  // Returns true without calling the base, so a command is only noted and the base's own handling
  // of it doesn't run.
  bool OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back({WM_COMMAND, wParam, lParam});
    return true;
  }
  std::vector<Received> commands;
};

// ---- dialogs from templates -------------------------------------------------------------

struct TemplateCase {
  int id;
  // Both measures are in dialog units, which turn into pixels only through the dialog's font.
  int unitsWide;
  int unitsHigh;
  bool captioned;
};

class DialogTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(DialogTemplateTest, DialogGetsItsTemplateSize) {
  const TemplateCase& c = GetParam();
  CDialog dialog(c.id, nullptr);
  ASSERT_TRUE(dialog.Create(c.id, nullptr));
  HWND hwnd = dialog.GetSafeHwnd();
  ASSERT_NE(hwnd, nullptr);
  // The dialog manager's own conversion of the template's units, on this very dialog.
  RECT units{0, 0, c.unitsWide, c.unitsHigh};
  // Converts in place. Left and top are 0, so right and bottom end up as the width and height in
  // pixels.
  ASSERT_TRUE(MapDialogRect(hwnd, &units));
  const CSize size = dialog.TemplateSize();
  EXPECT_EQ(size.cx, units.right);
  EXPECT_EQ(size.cy, units.bottom);
  const CRect client = dialog.GetClientRect();
  EXPECT_EQ(client.Width(), size.cx);
  EXPECT_EQ(client.Height(), size.cy);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a
  // test for non-zero would also accept a window with just a border.
  const bool framed = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  EXPECT_EQ(framed, c.captioned);
  // A frame adds to the outer width, so the window is wider than its template exactly when it is
  // captioned.
  EXPECT_EQ(dialog.GetWindowRect().Width() > size.cx, c.captioned);
  dialog.DestroyWindow();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_FALSE(dialog.IsWindow());
}

// These sizes repeat what the executable's templates say, so a change to a template's size or
// caption has to be made here too.
INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateTest,
                         ::testing::Values(TemplateCase{102, 403, 250, false},
                                           TemplateCase{107, 270, 188, false},
                                           TemplateCase{129, 316, 183, true}));

// Relies on 999 staying an id without a template. DoModal then reports -1, which can't be confused
// with IDOK or IDCANCEL.
TEST(DialogTemplate, MissingTemplateCreatesNothing) {
  CDialog dialog(999, nullptr);
  EXPECT_FALSE(dialog.Create(999, nullptr));
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_EQ(dialog.TemplateSize().cx, 0);
  EXPECT_EQ(dialog.DoModal(), -1);
}

// ---- routing ----------------------------------------------------------------------------

TEST(Routing, MessagesReachTheObjectAndFallThroughToTheSystem) {
  CommandDialog dialog(107);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  RecordingWnd child;
  ASSERT_TRUE(child.CreateChild(&dialog, {10, 10, 60, 40}, WS_CHILD | WS_VISIBLE, 33, u"first"));
  HWND hwnd = child.GetSafeHwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(::GetParent(hwnd), dialog.GetSafeHwnd());
  EXPECT_EQ(GetDlgCtrlID(hwnd), 33);

  // Answered by the C++ object.
  EXPECT_EQ(::SendMessageW(hwnd, kPing, 40, 2), 42);
  EXPECT_EQ(child.SendMessage(kPing, 1, 2), 3);
  // Not handled: the system's procedure keeps the text.
  ::SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"second"));
  // The record shows that the object was asked first; the text read back below shows that the
  // message still went on to the system.
  EXPECT_TRUE(child.Saw(WM_SETTEXT, 0));
  wchar_t text[32] = {};
  GetWindowTextW(hwnd, text, 32);
  EXPECT_STREQ(text, L"second");
  // The dialog's own procedure is still behind it.
  EXPECT_EQ(GetDlgItem(dialog.GetSafeHwnd(), 33), hwnd);

  // Commands go to OnCommand with the control.
  ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MakeWParam(33, 0),
                 reinterpret_cast<LPARAM>(&child));
  // The lParam sent above is the address of the control's object, where plain Win32 would carry
  // its HWND.
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].wParam, MakeWParam(33, 0));

  // The object goes with its window, and the window with its object.
  child.DestroyWindow();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(dialog.GetChildren().empty());
  // This half goes the other way round: the parent is destroyed by the raw Win32 call, not through
  // the framework, and both objects still have to notice that their windows are gone.
  RecordingWnd other;
  ASSERT_TRUE(other.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD, 34));
  HWND otherHandle = other.GetSafeHwnd();
  ::DestroyWindow(dialog.GetSafeHwnd());
  EXPECT_FALSE(::IsWindow(otherHandle));
  EXPECT_FALSE(other.IsWindow());
  EXPECT_FALSE(dialog.IsWindow());
}

TEST(Routing, ChildNeedsAParentWindow) {
  RecordingWnd orphan;
  EXPECT_FALSE(orphan.CreateChild(nullptr, {0, 0, 10, 10}, WS_CHILD, 1));
  // An object whose Create was never called has no HWND, so as a parent it must be refused just
  // like nullptr.
  CDialog never(102, nullptr);
  EXPECT_FALSE(orphan.CreateChild(&never, {0, 0, 10, 10}, WS_CHILD, 1));
  EXPECT_FALSE(orphan.IsWindow());
  EXPECT_FALSE(orphan.PostMessage(kPing));
}

// ---- the modal loop ---------------------------------------------------------------------

class FilteringDialog : public CDialog {
 public:
  FilteringDialog() : CDialog(107, nullptr) {}
  bool OnInitDialog() override {
    child.CreateChild(this, {0, 0, 50, 20}, WS_CHILD | WS_VISIBLE, 40);
    // Everything is posted while the dialog is still being set up, so the messages wait in the
    // queue until the modal loop takes them out.
    HWND target = child.GetSafeHwnd();
    ::PostMessageW(target, WM_KEYDOWN, VK_F1, 0);
    ::PostMessageW(target, WM_KEYDOWN, 'A', 0);
    // Posted after both keys. Posted messages come out in order, so the keys are dealt with before
    // the dialog ends.
    PostMessage(kEnd);
    return true;
  }
  // This is the framework's MSG, whose hwnd is a CWnd pointer. Both keys are noted, but true is
  // returned for F1 alone, which keeps that message from being dispatched to the child.
  bool PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) offered.push_back({msg->hwnd, msg->wParam});
    return msg->message == WM_KEYDOWN && msg->wParam == VK_F1;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kEnd) {
      // The number given here is what DoModal returns.
      EndDialog(42);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  struct Offer {
    CWnd* window;
    WPARAM key;
  };
  RecordingWnd child;
  std::vector<Offer> offered;
};

TEST(ModalLoop, PreTranslateMessageSeesChildKeysAndCanSwallowThem) {
  FilteringDialog dialog;
  EXPECT_EQ(dialog.DoModal(), 42);
  // F1 and 'A' are both offered in the order they were posted, although only 'A' goes on to the
  // child. kEnd isn't a key, so it leaves no entry.
  ASSERT_EQ(dialog.offered.size(), 2u);
  EXPECT_EQ(dialog.offered[0].window, &dialog.child);
  EXPECT_EQ(dialog.offered[0].key, static_cast<WPARAM>(VK_F1));
  EXPECT_EQ(dialog.offered[1].key, static_cast<WPARAM>('A'));
  EXPECT_FALSE(dialog.child.Saw(WM_KEYDOWN, VK_F1));  // swallowed
  EXPECT_TRUE(dialog.child.Saw(WM_KEYDOWN, 'A'));
  EXPECT_FALSE(dialog.IsWindow());
}

// ---- owner-drawn buttons ----------------------------------------------------------------

class DrawnButton : public CButton {
 public:
  void DrawItem(DRAWITEMSTRUCT* item) override {
    // One entry for each draw, so back() is the state at the latest paint and the tests don't
    // depend on how many paints there were.
    states.push_back(item->itemState);
    ids.push_back(item->CtlID);
    size = {item->rcItem.Width(), item->rcItem.Height()};
    item->pDC->FillSolidRect(item->rcItem, RGB(0, 128, 255));
  }
  std::vector<UINT> states;
  std::vector<UINT> ids;
  CSize size;
};

TEST(Button, OwnerDrawnButtonDrawsAndClicks) {
  CommandDialog dialog(107);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  // Windows sends no paint messages to a button inside a hidden parent, so the dialog has to be
  // shown first.
  dialog.ShowWindow(SW_SHOW);
  DrawnButton button;
  ASSERT_TRUE(
      button.Create(u"Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, {20, 20, 100, 50}, &dialog, 1001));
  HWND hwnd = button.GetSafeHwnd();
  InvalidateRect(hwnd, nullptr, FALSE);
  // UpdateWindow sends WM_PAINT straight to the window when part of it is invalid, so the drawing
  // is finished on return without a message loop.
  UpdateWindow(hwnd);
  ASSERT_FALSE(button.states.empty());
  EXPECT_EQ(button.ids.back(), 1001u);
  // The rectangle holds edges, not a size: 100 - 20 is 80 wide and 50 - 20 is 30 high.
  EXPECT_EQ(button.size.cx, 80);
  EXPECT_EQ(button.size.cy, 30);
  EXPECT_FALSE(button.states.back() & ODS_SELECTED);

  // Pressed: drawn selected; released over it: one BN_CLICKED to the parent.
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  // Makes the repaint caused by the press happen now, so that back() describes the pressed button.
  UpdateWindow(hwnd);
  EXPECT_TRUE(button.states.back() & ODS_SELECTED);
  // While pressed the button holds the mouse capture, which is how a release outside its area
  // still reaches it.
  EXPECT_EQ(CWnd::GetCapture(), &button);
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MakeLParam(5, 5));
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].wParam, MakeWParam(1001, BN_CLICKED));
  // The framework passes the control's object here, not its HWND, so handlers can compare it with
  // their own members.
  EXPECT_EQ(dialog.commands[0].lParam, reinterpret_cast<LPARAM>(&button));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  // Released away from it: no click.
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(200, 5));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MakeLParam(200, 5));
  // x = 200 lies beyond the button's 80 pixels, so the count stays at the one click from before.
  EXPECT_EQ(dialog.commands.size(), 1u);
  // A cancelled press must not leave the button looking pressed either.
  EXPECT_EQ(button.SendMessage(BM_GETSTATE), 0);
}

// ---- posted messages and timers ---------------------------------------------------------

TEST(Messages, PostedFromAnotherThreadArrives) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  RecordingWnd child;
  ASSERT_TRUE(child.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD, 5));
  std::atomic<bool> posted{false};
  std::thread poster([&] { posted = child.PostMessage(kPing, 7, 8); });
  poster.join();
  // Success only means the message was queued. The child sees it when this thread, which owns the
  // window, pumps its queue.
  EXPECT_TRUE(posted);
  ASSERT_TRUE(PumpUntil([&] { return child.Saw(kPing, 7); }));
  // PumpUntil checks its condition after every single message, so it stops right after the ping
  // and the ping is still the last entry.
  EXPECT_EQ(child.received.back().lParam, 8);

  child.DestroyWindow();
  EXPECT_FALSE(child.PostMessage(kPing, 9, 0));  // gone: dropped
}

TEST(Messages, TimerFiresUntilKilled) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  RecordingWnd child;
  ASSERT_TRUE(child.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD, 5));
  child.SetTimer(17, 10);
  ASSERT_TRUE(PumpUntil([&] { return child.Saw(WM_TIMER, 17); }));
  child.KillTimer(17);
  // Ticks from before the kill don't count. The filtered loop below then pulls out any WM_TIMER
  // that is still due, and the child must not receive one.
  child.received.clear();
  ::MSG message;
  while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_FALSE(child.Saw(WM_TIMER, 17));
}

// ---- layered windows --------------------------------------------------------------------

TEST(Layered, UpdateLayeredTakesThePicturesSizeAndStyle) {
  CDialog dialog(102, nullptr);
  ASSERT_TRUE(dialog.Create(102, nullptr));
  HWND hwnd = dialog.GetSafeHwnd();
  Bitmap picture(30, 12, 32);
  // Sets just the alpha byte: columns 0 to 14 are opaque and 15 to 29 transparent.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 30; ++x) picture.Row(y)[x * 4 + 3] = x < 15 ? 255 : 0;
  dialog.UpdateLayered(picture);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  // The object keeps its own idea of the styles, so it is checked beside the system's value.
  EXPECT_TRUE(dialog.GetExStyle() & WS_EX_LAYERED);
  const CRect rect = dialog.GetWindowRect();
  EXPECT_EQ(rect.Width(), 30);
  EXPECT_EQ(rect.Height(), 12);

  CDialog child(107, nullptr);
  ASSERT_TRUE(child.Create(107, nullptr));
  child.UpdateLayered(Bitmap());  // nothing to show: nothing changes
  EXPECT_FALSE(GetWindowLongPtrW(child.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST(Layered, ColorKeySetsTheLayeredAttributes) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  HWND hwnd = dialog.GetSafeHwnd();
  dialog.SetLayeredColorKey(RGB(255, 0, 255));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  // This call fails for a window whose layered look came from UpdateLayeredWindow, so its success
  // also shows that the colour key took the attribute route.
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(255, 0, 255));
  EXPECT_TRUE(flags & LWA_COLORKEY);

  // Controls have no layered look of their own.
  RecordingWnd control;
  ASSERT_TRUE(control.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD, 5));
  control.SetLayeredColorKey(RGB(1, 2, 3));
  EXPECT_FALSE(GetWindowLongPtrW(control.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

// ---- placement, shape and desktop services ----------------------------------------------

TEST(Placement, PositionVisibilityAndShapeReachTheSystem) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  RecordingWnd child;
  ASSERT_TRUE(child.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD, 5));
  HWND hwnd = child.GetSafeHwnd();
  child.SetWindowPos(12, 7, 50, 30, 0);
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  // GetWindowRect answers in screen coordinates. Treating the RECT as two points converts both
  // corners to the dialog's client area, where the child was placed.
  MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(child.GetClientRect().Width(), 50);
  // The child stands at 12 and the point is 1 further in, which makes 13. Subtracting the dialog's
  // own origin keeps the result independent of where the dialog is on the screen.
  EXPECT_EQ(child.ClientToScreen({1, 2}).x - dialog.ClientToScreen({0, 0}).x, 13);

  EXPECT_FALSE(child.IsWindowVisible());
  child.ShowWindow(SW_SHOW);
  EXPECT_TRUE(child.IsWindowVisible());
  EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);
  child.EnableWindow(false);
  // Asked of both the system and the object, since code may use either answer.
  EXPECT_FALSE(::IsWindowEnabled(hwnd));
  EXPECT_FALSE(child.IsWindowEnabled());

  Region shape;
  // Two pieces with a gap from x = 10 to 19; right and bottom edges are not part of a rectangle.
  shape.rects = {{0, 0, 10, 5}, {20, 0, 30, 5}};
  child.SetWindowRgn(shape);
  // GetWindowRgn copies into a region that already exists, so an empty one is made first. The copy
  // belongs to this test and is deleted below.
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  // COMPLEXREGION means more than one rectangle, so the pieces were not merged into their bounding
  // box. x = 25 falls in the second piece and x = 15 in the gap.
  ASSERT_EQ(GetWindowRgn(hwnd, got), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(got, 25, 2));
  EXPECT_FALSE(PtInRegion(got, 15, 2));
  DeleteObject(got);

  child.SetWindowText(u"caption");
  wchar_t text[16] = {};
  GetWindowTextW(hwnd, text, 16);
  EXPECT_STREQ(text, L"caption");
  EXPECT_EQ(child.GetWindowText(), u"caption");
}

TEST(Shell, TooltipHotKeyAndOpen) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  RecordingWnd child;
  ASSERT_TRUE(child.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 5));
  child.SetTooltipText(u"Start the game");
  // The same tooltip window is asked throughout. Its tool count goes 1, 1, 0: a second text
  // replaces the first, and an empty one removes the tool.
  HWND tip = child.native()->tooltip;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  child.SetTooltipText(u"Again");
  EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  child.SetTooltipText(u"");
  EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);

  EXPECT_TRUE(RegisterHotKey(&dialog, 3, 0, VK_F1 + 8));
  // Hot keys are registered for the whole system, so another window and another id don't help
  // while the key is held by the first.
  EXPECT_FALSE(RegisterHotKey(&child, 4, 0, VK_F1 + 8));  // taken
  EXPECT_FALSE(RegisterHotKey(nullptr, 5, 0, VK_F1 + 9));
  UnregisterHotKey(dialog.GetSafeHwnd(), 3);

  EXPECT_FALSE(ShellOpen(u""));
  // The length is given because the constructor would otherwise stop at the NUL. A Win32 call
  // would read this string as just "a", so it has to be refused whole.
  EXPECT_FALSE(ShellOpen(std::u16string(u"a\0b", 3)));
  CMenu trayMenu;
  trayMenu.AppendMenu(IDCANCEL, u"Quit");
  EXPECT_FALSE(AddTrayIcon(nullptr, 1, WM_USER, u"tip", trayMenu));
  // The tip is cut to fit.
  EXPECT_TRUE(AddTrayIcon(&dialog, 1, WM_USER, std::u16string(300, u'x'), trayMenu));
  EXPECT_TRUE(dialog.native()->hasTray);
  // Adding the same id for the same window again must succeed as well, not fail because the icon
  // is already there.
  EXPECT_TRUE(AddTrayIcon(&dialog, 1, WM_USER, u"again", trayMenu));
  const CSize screen = GetScreenSize();
  EXPECT_GT(screen.cx, 0);
  const CRect work = GetWorkArea();
  // The work area leaves out the taskbar, so it can be narrower than the screen but not wider.
  EXPECT_LE(work.Width(), screen.cx);
  EXPECT_GT(work.Height(), 0);
}

class Backdrop : public toolkit::CTranslucentDialog {
 public:
  explicit Backdrop(std::unique_ptr<Bitmap> image)
      : CTranslucentDialog(102, std::move(image), nullptr) {}
  toolkit::CStandardDialog* CreateOverlayDialog() override {
    // The backdrop is passed as the owner; the key colour is the one the test reads back from the
    // overlay's window.
    return new toolkit::CStandardDialog(107, RGB(255, 0, 255), this);
  }
  void OnBeforeFirstRender() override { ++renders; }
  int renders = 0;
};

TEST(Layered, TranslucentPairMovesAsOne) {
  // The pixels are left as created; the test uses only the picture's size, which must become the
  // window's size.
  auto image = std::make_unique<Bitmap>(64, 48, 32);
  Backdrop backdrop(std::move(image));
  ASSERT_TRUE(backdrop.Create(102, nullptr));
  EXPECT_EQ(backdrop.renders, 1);
  HWND hwnd = backdrop.GetSafeHwnd();
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(backdrop.GetWindowRect().Width(), 64);
  EXPECT_EQ(backdrop.GetWindowRect().Height(), 48);
  toolkit::CStandardDialog* overlay = backdrop.overlay();
  ASSERT_NE(overlay, nullptr);
  HWND overlayHandle = overlay->GetSafeHwnd();
  ASSERT_NE(overlayHandle, nullptr);
  // The overlay is an owned top-level window, not a child, so Windows keeps it above the backdrop
  // but doesn't move it along.
  EXPECT_EQ(GetWindow(overlayHandle, GW_OWNER), hwnd);
  COLORREF key = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(overlayHandle, &key, nullptr, &flags));
  EXPECT_EQ(key, RGB(255, 0, 255));

  // Only the backdrop is moved. The overlay has to arrive at the same corner through the toolkit's
  // own code, and its width must stay 64.
  backdrop.SetWindowPos(300, 200, 0, 0, SWP_NOSIZE);
  const CRect moved = overlay->GetWindowRect();
  EXPECT_EQ(moved.left, 300);
  EXPECT_EQ(moved.top, 200);
  EXPECT_EQ(moved.Width(), 64);
}

// Picks the second item of the popup menu by keys once it is up; gives up after a while so
// that a menu that never shows can't hang the test.
void CALLBACK PickSecondItem(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  // Kept between calls because each timer tick is a new call. At 50 ms a tick, 100 tries come to
  // about five seconds.
  static int tries = 0;
  // #32768 is the window class Windows uses for popup menus. The search covers the whole desktop,
  // so another program's open menu could be found too.
  HWND menu = FindWindowW(L"#32768", nullptr);
  if (menu == nullptr && ++tries < 100) return;
  // Stopped before any key is posted, so that the keys go out only once.
  KillTimer(hwnd, id);
  if (menu == nullptr) {
    EndMenu();
    return;
  }
  // A menu opened this way starts with nothing highlighted: the first Down goes to "First", the
  // second to "Second", and Return chooses it.
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(menu, WM_KEYDOWN, key, 0);
}

TEST(Shell, PopupMenuChoiceArrivesAsCommand) {
  CommandDialog dialog(107);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  dialog.ShowWindow(SW_SHOW);
  CMenu menu;
  menu.AppendMenu(501, u"First");
  menu.AppendMenu(502, u"Second");
  ::SetTimer(dialog.GetSafeHwnd(), 77, 50, PickSecondItem);
  // Doesn't return until the menu closes. Its own message loop delivers the timer ticks, which is
  // why the timer is started beforehand.
  menu.TrackPopupMenu({100, 100}, &dialog);
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].wParam, 502u);
  // A zero lParam is what tells a menu command from one sent by a control.
  EXPECT_EQ(dialog.commands[0].lParam, 0);

  menu.TrackPopupMenu({100, 100}, nullptr);  // no owner: nothing shows, nothing is sent
  EXPECT_EQ(dialog.commands.size(), 1u);
}

// ---- styles, placement and icons --------------------------------------------------------

TEST(Styles, EveryBitReachesTheWindow) {
  CDialog dialog(102, nullptr);
  ASSERT_TRUE(dialog.Create(102, nullptr));
  RecordingWnd child;
  ASSERT_TRUE(child.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD, 5));
  // The cases run in order on the same two windows and build on each other: the fourth removes the
  // WS_EX_APPWINDOW that the third added.
  struct Case {
    CWnd* window;
    int index;
    UINT remove, add;
  } cases[] = {
      {&dialog, GWL_STYLE, 0, WS_MINIMIZEBOX},
      {&dialog, GWL_STYLE, WS_SYSMENU, WS_MAXIMIZEBOX},
      {&dialog, GWL_EXSTYLE, 0, WS_EX_APPWINDOW},
      {&dialog, GWL_EXSTYLE, WS_EX_APPWINDOW, WS_EX_TOOLWINDOW},
      {&child, GWL_STYLE, 0, WS_TABSTOP},
      {&child, GWL_EXSTYLE, 0, WS_EX_TRANSPARENT},
  };
  for (const Case& c : cases) {
    if (c.index == GWL_STYLE)
      c.window->ModifyStyle(c.remove, c.add);
    else
      c.window->ModifyStyleEx(c.remove, c.add);
    const LONG_PTR real = GetWindowLongPtrW(c.window->GetSafeHwnd(), c.index);
    const UINT kept = c.index == GWL_STYLE ? c.window->GetStyle() : c.window->GetExStyle();
    EXPECT_EQ(real & c.add, static_cast<LONG_PTR>(c.add)) << c.index << " " << c.add;
    EXPECT_EQ(real & c.remove, 0) << c.index << " " << c.remove;
    // Checks both halves at once: added bits are set and removed ones clear. For the fourth case
    // the mask covers WS_EX_APPWINDOW and WS_EX_TOOLWINDOW, and only the latter may remain.
    EXPECT_EQ(kept & (c.add | c.remove), c.add);
  }
}

TEST(Styles, FullScreenKeepsAFramelessPopup) {
  // Template 129 is the captioned one, so there is a frame for full screen to take away.
  CDialog dialog(129, nullptr);
  ASSERT_TRUE(dialog.Create(129, nullptr));
  dialog.SetFullScreenState(true);
  const LONG_PTR style = GetWindowLongPtrW(dialog.GetSafeHwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));
  // Equal widths mean that no border is left, whatever the style bits say.
  EXPECT_EQ(dialog.GetClientRect().Width(), dialog.GetWindowRect().Width());
}

bool SameRect(const CRect& a, const CRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Placement, AWindowsMonitorIsTheOneItStandsOn) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  dialog.MoveWindow({200, 100, 600, 400});
  // cbSize has to be filled in first, or GetMonitorInfoW fails.
  MONITORINFO info = {sizeof(info)};
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(dialog.GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &info));
  const CRect monitor = GetMonitorRect(&dialog), work = GetWorkArea(&dialog);
  const RECT& m = info.rcMonitor;
  const RECT& w = info.rcWork;
  EXPECT_EQ(monitor, (CRect{m.left, m.top, m.right, m.bottom}));
  EXPECT_EQ(work, (CRect{w.left, w.top, w.right, w.bottom}));
  // The test expects the window's top left corner to lie on the monitor that was reported.
  EXPECT_TRUE(monitor.PtInRect({200, 100}));
  // Without a window: the primary monitor.
  EXPECT_EQ(GetWorkArea(nullptr), GetWorkArea());
}

TEST(Placement, NormalRectangleSurvivesMinimisedAndMaximised) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  dialog.ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  const CRect normal{100, 80, 420, 330};
  // Each case starts from the state the one before it left. That covers going back to normal from
  // minimised, and being minimised from maximised.
  struct Case {
    UINT showCmd;
    bool iconic, zoomed;
  } cases[] = {
      {SW_SHOWNORMAL, false, false}, {SW_SHOWMINIMIZED, true, false}, {SW_SHOWNORMAL, false, false},
      {SW_MAXIMIZE, false, true},    {SW_SHOWMINIMIZED, true, false}, {SW_SHOWNORMAL, false, false},
  };
  for (const Case& c : cases) {
    dialog.SetWindowPlacement({c.showCmd, normal});
    EXPECT_EQ(dialog.IsIconic(), c.iconic) << c.showCmd;
    EXPECT_EQ(::IsZoomed(dialog.GetSafeHwnd()) != FALSE, c.zoomed) << c.showCmd;
    // A minimised window still counts as visible.
    EXPECT_TRUE(dialog.IsWindowVisible());
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(dialog.GetWindowPlacement(&placement));
    EXPECT_EQ(placement.showCmd, c.showCmd);
    EXPECT_TRUE(SameRect(placement.rcNormalPosition, normal)) << c.showCmd;
    // The rectangle on the screen matches only in the normal state; while minimised or maximised
    // the window stands elsewhere, and just the remembered rectangle can be compared.
    if (!c.iconic && !c.zoomed) EXPECT_TRUE(SameRect(dialog.GetWindowRect(), normal));
  }
  CWnd never;
  WINDOWPLACEMENT untouched;
  // An object that never had a window has no placement to report, so the call must fail.
  EXPECT_FALSE(never.GetWindowPlacement(&untouched));
}

TEST(Icons, TopLevelDialogsCarryTheExecutablesIcon) {
  // The three templates include framed and frameless dialogs, and each must answer for both icon
  // sizes.
  for (int id : {102, 107, 129}) {
    CDialog dialog(id, nullptr);
    ASSERT_TRUE(dialog.Create(id, nullptr));
    HWND hwnd = dialog.GetSafeHwnd();
    for (WPARAM which : {ICON_BIG, ICON_SMALL})
      EXPECT_NE(::SendMessageW(hwnd, WM_GETICON, which, 0), 0) << id << " " << which;
  }
}

// The colour at the middle of an icon, as 0xRRGGBB.
COLORREF IconCentre(HICON icon) {
  // GetIconInfo makes new copies of the colour and mask bitmaps, which the caller has to delete;
  // the icon itself stays untouched.
  ICONINFO info = {};
  // CLR_INVALID has its top byte set, so it never equals a 0xRRGGBB colour.
  if (!GetIconInfo(icon, &info)) return CLR_INVALID;
  BITMAP bitmap = {};
  GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmColor);
  const COLORREF colour = ::GetPixel(dc, bitmap.bmWidth / 2, bitmap.bmHeight / 2);
  // A bitmap can't be deleted while it is selected into a device context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // A COLORREF is 0xBBGGRR, so red and blue are swapped: red E0, green 20, blue 30 is read as
  // 0x3020E0 and returned as 0xE02030.
  return RGB(GetBValue(colour), GetGValue(colour), GetRValue(colour));
}

// Runs last among the icon tests: the brand's icon is set for the rest of the process.
TEST(Icons, TheBrandsPictureReplacesTheExecutablesIconAtEverySize) {
  // One solid colour, so scaling to any icon size leaves the centre pixel unchanged and a single
  // expected value serves for all of them.
  Bitmap picture(40, 40, 32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* pixel = picture.Row(y) + x * 4;
      pixel[0] = 0x30, pixel[1] = 0x20, pixel[2] = 0xE0, pixel[3] = 0xFF;  // BGRA
    }
  SetAppIconPicture(Bitmap());  // an invalid picture keeps the executable's icon
  CDialog before(107, nullptr);
  ASSERT_TRUE(before.Create(107, nullptr));
  const auto builtIn =
      reinterpret_cast<HICON>(::SendMessageW(before.GetSafeHwnd(), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(builtIn, nullptr);
  // Makes sure the built-in icon doesn't have the test colour already, or the checks after the
  // change would prove nothing.
  EXPECT_NE(IconCentre(builtIn), 0xE02030u);

  SetAppIconPicture(picture);
  // The dialogs are created after the picture was set, so this covers new windows and not ones
  // that are already open.
  for (int id : {102, 107}) {
    CDialog dialog(id, nullptr);
    ASSERT_TRUE(dialog.Create(id, nullptr));
    for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
      const auto icon =
          reinterpret_cast<HICON>(::SendMessageW(dialog.GetSafeHwnd(), WM_GETICON, which, 0));
      ASSERT_NE(icon, nullptr) << id << " " << which;
      EXPECT_EQ(IconCentre(icon), 0xE02030u) << id << " " << which;
    }
  }
  EXPECT_EQ(IconCentre(AppIconHandle(16, 16)), 0xE02030u);
}

// ---- message boxes, activation and posting from workers ---------------------------------

// Answers the message box of `thread` once it is up and notes its owner.
HWND AnswerMessageBox(DWORD thread) {
  // 250 tries with 20 ms between them give the box about five seconds to appear.
  for (int tries = 0; tries < 250; ++tries) {
    HWND box = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM found) {
          wchar_t name[16] = {}, caption[32] = {};
          GetClassNameW(hwnd, name, 16);
          GetWindowTextW(hwnd, caption, 32);
          // #32770 is the system's class for dialogs in general, so the caption is needed to tell
          // the message box from other dialogs of the thread.
          if (wcscmp(name, L"#32770") != 0 || wcscmp(caption, L"Owned question") != 0) return TRUE;
          *reinterpret_cast<HWND*>(found) = hwnd;
          // FALSE ends the enumeration at the first match, which has been handed out through the
          // LPARAM because a callback lambda can't capture.
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&box));
    if (box) {
      // Read before the answer is posted, because the box and its owner link are gone soon
      // afterwards.
      HWND owner = GetWindow(box, GW_OWNER);
      ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
      return owner;
    }
    Sleep(20);
  }
  // Not null, because null is the correct answer for a box without an owner.
  return reinterpret_cast<HWND>(-1);
}

TEST(MessageBox, OwnedByTheTopLevelWindowOfItsOwner) {
  CDialog dialog(107, nullptr);
  ASSERT_TRUE(dialog.Create(107, nullptr));
  dialog.ShowWindow(SW_SHOW);
  RecordingWnd child;
  ASSERT_TRUE(child.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 5));
  // A control can't own a message box itself, so the child has to lead to the same handle as its
  // dialog.
  struct Case {
    CWnd* owner;
    HWND expected;
  } cases[] = {{&dialog, dialog.GetSafeHwnd()}, {&child, dialog.GetSafeHwnd()}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    HWND owner = reinterpret_cast<HWND>(-1);
    // ShowMessageBox blocks this thread until the box is answered, so another thread has to do it.
    // The thread id is taken while the lambda is created, on this thread; asked for inside the
    // body it would be the helper's own.
    std::thread answer([&, thread = GetCurrentThreadId()] { owner = AnswerMessageBox(thread); });
    const int result = ShowMessageBox(c.owner, u"Close?", u"Owned question", MB_OKCANCEL);
    // `owner` is written by the helper, so it may be read only after the join.
    answer.join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(owner, c.expected);
  }
}

// Handles WM_ACTIVATE itself and calls the base, as the game window does.
class ActivatedDialog : public CDialog {
 public:
  ActivatedDialog() : CDialog(107, nullptr) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The high word of wParam says whether the window is minimised, so only the low word holds the
    // activation state.
    if (message == WM_ACTIVATE) states.push_back(LOWORD(wParam));
    return CDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> states;
};

TEST(Activation, FocusComesBackToTheControlThatHadIt) {
  ActivatedDialog dialog;
  ASSERT_TRUE(dialog.Create(107, nullptr));
  dialog.ShowWindow(SW_SHOW);
  RecordingWnd first, second;
  ASSERT_TRUE(first.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5));
  ASSERT_TRUE(second.CreateChild(&dialog, {20, 0, 30, 10}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 6));
  HWND hwnd = dialog.GetSafeHwnd();
  ::SetActiveWindow(hwnd);
  // The second control is used because focus falling back to the first tab stop would then be
  // noticed.
  second.SetFocus();
  ASSERT_TRUE(second.HasFocus());

  CDialog other(107, nullptr);
  ASSERT_TRUE(other.Create(107, nullptr));
  other.ShowWindow(SW_SHOW);
  ::SetActiveWindow(other.GetSafeHwnd());
  ASSERT_EQ(::GetActiveWindow(), other.GetSafeHwnd());
  EXPECT_FALSE(second.HasFocus());
  ::SetActiveWindow(hwnd);
  ASSERT_EQ(::GetActiveWindow(), hwnd);
  EXPECT_TRUE(second.HasFocus());
  // Showing the dialog may already have added entries, so just the last two are looked at: losing
  // the activation, then getting it back.
  ASSERT_GE(dialog.states.size(), 2u);
  EXPECT_EQ(dialog.states[dialog.states.size() - 2], static_cast<UINT>(WA_INACTIVE));
  EXPECT_NE(dialog.states.back(), static_cast<UINT>(WA_INACTIVE));
}

// A window that is not the active one is not brought forward by the focus of one of its
// controls; the control gets it when the window is next activated, over the one the dialog
// manager would give it back to.
TEST(Activation, FocusAskedForWhileInactiveWaitsForTheActivation) {
  ActivatedDialog dialog;
  ASSERT_TRUE(dialog.Create(107, nullptr));
  RecordingWnd first, second;
  ASSERT_TRUE(first.CreateChild(&dialog, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5));
  ASSERT_TRUE(second.CreateChild(&dialog, {20, 0, 30, 10}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 6));
  HWND hwnd = dialog.GetSafeHwnd();
  ::SetActiveWindow(hwnd);
  // Gives the dialog a control to remember, so that the later request for `second` has something
  // to win against.
  first.SetFocus();
  ASSERT_TRUE(first.HasFocus());

  CDialog other(107, nullptr);
  ASSERT_TRUE(other.Create(107, nullptr));
  ::SetActiveWindow(other.GetSafeHwnd());
  ASSERT_EQ(::GetActiveWindow(), other.GetSafeHwnd());
  second.SetFocus();
  // Asking for the focus must neither activate the dialog nor take effect yet; the request is kept
  // until hwnd becomes active again.
  EXPECT_EQ(::GetActiveWindow(), other.GetSafeHwnd());
  EXPECT_FALSE(second.HasFocus());
  ::SetActiveWindow(hwnd);
  ASSERT_EQ(::GetActiveWindow(), hwnd);
  EXPECT_TRUE(second.HasFocus());
}

// Counts the pings it receives; a ping reaching an object already gone is a stray.
class PingTarget : public CWnd {
 public:
  static constexpr uint32_t kAlive = 0x600DF00D;
  ~PingTarget() override {
    // Done here and not left to the base, because during the base's destructor a virtual call no
    // longer reaches this WindowProc. The mark is cleared only after the window is gone.
    DestroyWindow();
    m_magic = 0;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The conditional picks the counter that is incremented.
    if (message == kPing) (m_magic == kAlive ? delivered : strays)++;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Static, so the counts can still be read after the target has been deleted.
  static inline int delivered = 0;
  static inline int strays = 0;

 private:
  uint32_t m_magic = kAlive;
};

TEST(Messages, WorkerPostingWhileTheWindowGoesRunsClean) {
  // On the heap, so the test can first destroy the windows, then go on posting, and only later
  // delete the objects.
  auto* dialog = new CDialog(107, nullptr);
  ASSERT_TRUE(dialog->Create(107, nullptr));
  auto* target = new PingTarget;
  ASSERT_TRUE(target->CreateChild(dialog, {0, 0, 10, 10}, WS_CHILD, 5));
  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0}, refused{0};
  std::atomic<CWnd*> window{target};
  std::thread poster([&] {
    while (!stop) {
      // PostMessage tells whether the message was taken: true while the window exists, false once
      // it is gone.
      if (CWnd* w = window.load()) (w->PostMessage(kPing) ? accepted : refused)++;
      std::this_thread::yield();
    }
  });
  // A failed check leaves the test early; the worker must still end, or the process hangs.
  struct StopOnExit {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~StopOnExit() {
      stop = true;
      // On the normal path the thread has been joined already, and joining twice would throw.
      // After an early return it is still running, and destroying a running std::thread ends the
      // process.
      if (thread.joinable()) thread.join();
    }
  } stopOnExit{stop, poster};
  // Waits until pings have really arrived, so that the window is destroyed while posting is in
  // full flow.
  ASSERT_TRUE(PumpUntil([&] { return PingTarget::delivered > 50; }));
  dialog->DestroyWindow();  // the dialog and its child go while the worker posts
  EXPECT_FALSE(target->IsWindow());
  // The worker still holds the object's address here, but its window is gone, so each new post
  // must be refused.
  ASSERT_TRUE(PumpUntil([&] { return refused > 50; }));
  window = nullptr;
  delete target;
  delete dialog;
  stop = true;
  poster.join();
  // The condition is never true, so this pumps for the full 200 ms, and its false result is
  // expected.
  PumpUntil([] { return false; }, 200);  // whatever is still queued
  EXPECT_EQ(PingTarget::strays, 0);
  EXPECT_GT(accepted, 50);
}

// ---- the paint context ------------------------------------------------------------------

int DarkPixels(CDC& dc, const CRect& area) {
  int dark = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (GetRValue(GetPixel(dc.Pixels(), x, y)) < 128) ++dark;
  return dark;
}

TEST(PaintContext, RasterOpsDrawOnTheSurface) {
  CDC::Surface surface(40, 20);
  CDC dc(&surface);
  ASSERT_EQ(dc.Width(), 40);
  ASSERT_EQ(dc.Height(), 20);
  dc.FillSolidRect({0, 0, 40, 20}, RGB(255, 0, 0));
  Bitmap source(10, 10, 24);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) source.Row(y)[x * 3] = 0xFF;  // blue
  // SRCINVERT combines source and surface with XOR: red FF0000 and blue 0000FF give FF00FF. The
  // square covers 5 to 14 both ways, so (6, 6) changes while (0, 0) and (30, 2) stay red.
  dc.DrawBitmap(5, 5, 10, 10, source, 0, 0, SRCINVERT);
  EXPECT_EQ(GetPixel(dc.Pixels(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc.Pixels(), 6, 6), RGB(255, 0, 255));
  // GDI sees the same bits.
  EXPECT_EQ(::GetPixel(surface.dc, 6, 6), RGB(255, 0, 255));
  EXPECT_EQ(::GetPixel(surface.dc, 30, 2), RGB(255, 0, 0));
}

TEST(PaintContext, TextDrawsPixelsInItsColourAndPlace) {
  CDC::Surface surface(120, 40);
  CDC dc(&surface);
  dc.FillSolidRect({0, 0, 120, 40}, RGB(255, 255, 255));
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(2, 2, u"Wg", false);
  const int regular = DarkPixels(dc, {0, 0, 60, 20});
  EXPECT_GT(regular, 0);
  // The right half must still be empty, or the count for the bold text drawn there next would be
  // too high.
  EXPECT_EQ(DarkPixels(dc, {60, 0, 120, 40}), 0);
  // 60 to the right of the regular text, and counted in an area of the same size, so the two
  // numbers can be compared.
  dc.TextOut(62, 2, u"Wg", true);
  EXPECT_GT(DarkPixels(dc, {60, 0, 120, 20}), regular);  // bold strokes are wider

  // Drawn text stays inside its rectangle.
  dc.FillSolidRect({0, 0, 120, 40}, RGB(255, 255, 255));
  dc.DrawText(u"Play", {40, 20, 80, 40}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_GT(DarkPixels(dc, {40, 20, 80, 40}), 0);
  EXPECT_EQ(DarkPixels(dc, {0, 0, 120, 20}), 0);
  // Checks the strip to the left; the line before it covers everything above the rectangle.
  EXPECT_EQ(DarkPixels(dc, {0, 20, 40, 40}), 0);
}

TEST(PaintContext, TheTitleIsDrawnInTheGuiFontAtWeight700) {
  LOGFONTW gui = {}, title = {}, menu = {};
  ASSERT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui), 0);
  ASSERT_NE(GetObjectW(TextFont(true), sizeof(title), &title), 0);
  // Compared as strings, so leftover characters after the terminating NUL don't matter.
  EXPECT_EQ(std::wstring(title.lfFaceName), std::wstring(gui.lfFaceName));
  EXPECT_EQ(title.lfWeight, 700);
  // The title differs from the GUI font in weight and not in size.
  EXPECT_EQ(title.lfHeight, gui.lfHeight);
  // Skin buttons keep the menu font.
  NONCLIENTMETRICSW metrics = {sizeof(metrics)};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  ASSERT_NE(GetObjectW(TextFont(false), sizeof(menu), &menu), 0);
  EXPECT_EQ(std::wstring(menu.lfFaceName), std::wstring(metrics.lfMenuFont.lfFaceName));
}

}  // namespace
}  // namespace framework
