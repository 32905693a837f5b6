// Windows, dialogs and buttons with the behaviour the client's classes expect of MFC: a
// virtual WindowProc that every message passes through, PreTranslateMessage ahead of
// dispatch, owner-drawn buttons and modal dialogs from templates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/dc.h"
#include "framework/key_answer.h"
#include "framework/region.h"
#include "framework/types.h"

namespace framework {

class CWnd;

struct MSG {
  CWnd* hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CPoint pt;  // the cursor in screen coordinates
};

// What WM_DRAWITEM's record tells an owner-drawn control.
struct DRAWITEMSTRUCT {
  UINT CtlID = 0;
  UINT itemState = 0;  // ODS_*
  CDC* pDC = nullptr;
  CRect rcItem;
};

// Where a top-level window goes when it is neither minimised nor maximised, and how it is
// shown; read and set as one, so that a minimised window still knows its normal place.
struct WINDOWPLACEMENT {
  UINT showCmd = SW_SHOWNORMAL;
  CRect rcNormalPosition;  // screen coordinates
};

// The platform's window behind a CWnd.
struct NativeWindow;

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // A plain child window that paints itself through WM_PAINT.
  bool CreateChild(CWnd* parent, const CRect& rect, UINT style, int controlId,
                   const std::u16string& text = u"");
  void DestroyWindow();
  bool IsWindow() const { return m_native != nullptr; }

  // Every message goes through here; handlers call the base for default handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Offered every input message for this window and the windows inside it before dispatch;
  // true swallows the message.
  virtual bool PreTranslateMessage(MSG* msg) { return false; }
  // WM_COMMAND from a child control or a menu; true when handled.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam) { return false; }

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Dropped if the window is gone by the time it is delivered. Other threads post through
  // the window's handle (PostMessageTo) instead, never through this object.
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // The window's handle; null before it is created.
  HWND GetSafeHwnd() const;

  CWnd* GetParent() const { return m_parent; }
  // Whether `window` lies inside this one (a child, or a child's child); owned windows don't.
  bool IsChild(const CWnd* window) const;
  // Child windows in the order they were created.
  const std::vector<CWnd*>& GetChildren() const { return m_children; }
  int GetDlgCtrlID() const { return m_controlId; }
  UINT GetStyle() const { return m_style; }
  // A top-level window gains or loses its frame with WS_CAPTION.
  void ModifyStyle(UINT remove, UINT add);
  UINT GetExStyle() const { return m_exStyle; }
  void ModifyStyleEx(UINT remove, UINT add);

  CRect GetClientRect() const;
  CRect GetWindowRect() const;  // screen coordinates
  CPoint ClientToScreen(CPoint point) const;
  // x, y are relative to the parent's client area (the screen for top-level windows).
  void SetWindowPos(int x, int y, int cx, int cy, UINT flags);
  void MoveWindow(const CRect& rect) {
    SetWindowPos(rect.left, rect.top, rect.Width(), rect.Height(), 0);
  }
  void ShowWindow(int command);
  bool IsWindowVisible() const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const { return !(m_style & WS_DISABLED); }
  void SetFocus();
  bool HasFocus() const;
  // Top-level windows: makes this the active window, the one the keyboard goes to.
  void SetActiveWindow();
  void Invalidate();
  void SetWindowText(const std::u16string& text);
  const std::u16string& GetWindowText() const { return m_text; }
  // The window's shape; an empty region hides it entirely.
  void SetWindowRgn(const Region& region);
  void SetTooltipText(const std::u16string& text);

  void SetCapture();
  static CWnd* GetCapture();
  static void ReleaseCapture();
  // Asks for one WM_MOUSELEAVE when the pointer next leaves the window.
  bool TrackMouseLeave(bool enable);
  static CWnd* WindowFromPoint(CPoint screen);
  static CPoint GetCursorPos();

  void SetTimer(UINT_PTR id, UINT milliseconds);
  void KillTimer(UINT_PTR id);

  // Top-level windows only. The picture, with its per-pixel alpha, becomes the window's whole
  // look and shape; fully transparent pixels let the mouse through.
  void UpdateLayered(const Bitmap& image);
  // Pixels of the dialog background in exactly this colour become invisible and let the
  // mouse through; the child controls stay.
  void SetLayeredColorKey(COLORREF key);
  // Moves the window with the mouse while the left button stays down.
  void BeginMoveDrag();
  // Sizes a top-level window with the mouse from the edge of a WMSZ_ number (1..8).
  void BeginResizeDrag(int edge);

  // Top-level windows: minimised state, taskbar flashing and placement.
  bool IsIconic() const;
  void FlashWindow(bool on);
  bool GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  // Shows the window by placement.showCmd at its normal rectangle.
  void SetWindowPlacement(const WINDOWPLACEMENT& placement);
  // Full screen as the desktop knows it (panels covered, no frame); the window's rectangle
  // is still set by the caller, so that the state also holds where no window manager runs.
  void SetFullScreenState(bool on);
  // Top-level windows: the executable's icon 128, big and small.
  void SetAppIcon();
  // The hit code decides the pointer's shape over the window's own surface.
  void SetCursorForHit(int hit);

  NativeWindow* native() const { return m_native; }

 protected:
  friend struct NativeWindow;
  NativeWindow* m_native = nullptr;
  void AttachToParent(CWnd* parent);
  // Destroys the children, unlinks this window from its parent and hands back the record that
  // the backend still has to free; null when the window was not created.
  NativeWindow* DetachFromTree();
  CWnd* m_parent = nullptr;
  std::vector<CWnd*> m_children;
  int m_controlId = 0;
  UINT m_style = 0;
  UINT m_exStyle = 0;
  std::u16string m_text;
  bool m_trackingLeave = false;
};

class CDialog : public CWnd {
 public:
  CDialog(int templateId, CWnd* parent);
  ~CDialog() override;

  // Runs the dialog until EndDialog; returns the value given to it.
  intptr_t DoModal();
  // Creates the dialog modelessly, at `rect` when given (screen coordinates), before it is
  // first shown.
  bool Create(int templateId, CWnd* parent, const CRect* rect = nullptr);
  void EndDialog(intptr_t result);

  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // As the dialog manager does: a key aimed at a window inside the dialog goes to that window
  // (on Windows an embedded control's accelerators see it first) and is not offered further
  // out. Overrides that answer false themselves pass a key on as a plain key.
  bool PreTranslateMessage(MSG* msg) override;
  // A filter's decision about a key as PreTranslateMessage answers it.
  bool AnswerKey(MSG* msg, KeyAnswer answer);

  // The control that holds the keyboard whenever the dialog is active (the page of a
  // browser window); 0 for the dialog manager's own choice.
  void SetFocusControl(int controlId) { m_focusControlId = controlId; }
  void FocusDefaultControl();

  // Template size in pixels, before any set-up changes it.
  CSize TemplateSize() const;

 protected:
  int m_templateId;
  CWnd* m_pParentWnd;

 private:
  bool CreateFromTemplate();
  struct ModalLoop;
  ModalLoop* m_modal = nullptr;
  int m_focusControlId = 0;
};

class CButton : public CWnd {
 public:
  bool Create(const std::u16string& caption, UINT style, const CRect& rect, CWnd* parent,
              int controlId);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Owner-drawn buttons paint here.
  virtual void DrawItem(DRAWITEMSTRUCT* item) {}
  // Runs once when the window exists, before it is first shown.
  virtual void PreSubclassWindow() {}

 private:
  bool m_pushed = false;
};

// A tooltip shown for one window.
class CToolTipCtrl {
 public:
  bool Create(CWnd* parent) {
    m_owner = parent;
    return parent != nullptr;
  }
  bool AddTool(CWnd* window, const std::u16string& text);
  void UpdateTipText(const std::u16string& text, CWnd* window);
  void Activate(bool active);
  bool IsCreated() const { return m_owner != nullptr; }

 private:
  CWnd* m_owner = nullptr;
  std::u16string m_text;
  bool m_active = false;
};

// The background brush a dialog answers WM_CTLCOLORDLG with (as the LRESULT).
struct CBrush {
  COLORREF color = 0;
};

// Offers an input message to PreTranslateMessage of its window (`msg->hwnd`) and then of each
// window around it, as every message loop does ahead of dispatch; true when one of them
// swallowed it.
bool PreTranslateThroughParents(MSG* msg);

// Posts to the window of a handle from any thread; a window that is gone, or is gone when the
// message arrives, loses it.
bool PostMessageTo(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// The next control of `current`'s group (controls from one with WS_GROUP up to the next),
// wrapping around at the group's end; `current` itself when it is alone.
CWnd* GetNextDlgGroupItem(CWnd* parent, CWnd* current);

// A static control showing a picture at its own size.
class CStatic : public CWnd {
 public:
  bool Create(const CRect& rect, CWnd* parent, int controlId, const Bitmap& picture);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  Bitmap m_picture;
};

}  // namespace framework
