// The Win32 vocabulary (message numbers, box types, answers) that the client's logic speaks on
// every platform. On Windows it comes from the system headers; elsewhere the same values are
// defined here.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
using UINT = unsigned int;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using UINT_PTR = uintptr_t;
#ifndef FALSE  // GLib defines them too, with the same values
// The guard tests FALSE alone, so a header that defines it earlier has to bring TRUE as well.
#define FALSE 0
#define TRUE 1
#endif
using HRESULT = int32_t;
// Left incomplete, so a handle can be passed, stored and compared with null but not dereferenced,
// and pointers to other types don't convert to it.
struct HWND__;
using HWND = HWND__*;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_DRAWITEM = 0x002B;
// Same number as WM_KEYDOWN: this is the lower bound for range tests up to WM_KEYLAST, and the two
// can't both be case labels in one switch.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_USER = 0x0400;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;

// Notifications, states and styles.
constexpr UINT BN_CLICKED = 0;
constexpr UINT BST_PUSHED = 0x0004;
// Button types are whole numbers, not flags, so compare the type for equality: BS_OWNERDRAW (0x0B)
// also contains both bits of BS_AUTOCHECKBOX (0x03).
constexpr UINT BS_CHECKBOX = 0x0002;
constexpr UINT BS_AUTOCHECKBOX = 0x0003;
constexpr UINT BS_RADIOBUTTON = 0x0004;
constexpr UINT BS_AUTORADIOBUTTON = 0x0009;
constexpr UINT BS_OWNERDRAW = 0x000B;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT WS_POPUP = 0x80000000u;
constexpr UINT WS_CHILD = 0x40000000u;
constexpr UINT WS_VISIBLE = 0x10000000u;
constexpr UINT WS_DISABLED = 0x08000000u;
constexpr UINT WS_CLIPSIBLINGS = 0x04000000u;
constexpr UINT WS_CLIPCHILDREN = 0x02000000u;
// Two bits, so a plain non-zero test also matches a window that has just one of them; compare the
// masked style with WS_CAPTION itself.
constexpr UINT WS_CAPTION = 0x00C00000u;
constexpr UINT WS_SYSMENU = 0x00080000u;
constexpr UINT WS_GROUP = 0x00020000u;
constexpr UINT WS_TABSTOP = 0x00010000u;
// Extended styles are a separate word and reuse numbers: this one equals WS_SYSMENU, so the two
// sets must not be mixed.
constexpr UINT WS_EX_LAYERED = 0x00080000u;
constexpr UINT WS_EX_APPWINDOW = 0x00040000u;
constexpr UINT DS_MODALFRAME = 0x80;
constexpr UINT DS_SETFONT = 0x40;
constexpr UINT DS_FIXEDSYS = 0x0008;
// The system uses the low four bits of WM_SYSCOMMAND's wParam, so mask with 0xFFF0 before
// comparing: SC_MOVE | HTCAPTION arrives as 0xF012.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT HTCAPTION = 2;
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_RESTORE = 9;
constexpr UINT DT_CENTER = 0x01;
constexpr UINT DT_VCENTER = 0x04;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT EDGE_RAISED = 0x0005;
constexpr UINT EDGE_SUNKEN = 0x000A;
constexpr UINT BF_RECT = 0x000F;
constexpr int TRANSPARENT = 1;
// Indices for looking up a system colour, not COLORREF values.
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_F1 = 0x70;
constexpr int CTLCOLOR_DLG = 4;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;
constexpr int HTCLIENT = 1;
constexpr int HTSYSMENU = 3;
constexpr int HTMENU = 5;
// The eight border hits run in the same order as the WMSZ_ edges, 9 higher: HTLEFT 10 matches
// WMSZ_LEFT 1, and HTBOTTOMRIGHT 17 matches WMSZ_BOTTOMRIGHT 8. Keep both runs in step.
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
// The edge being sized, in WM_SIZING's wParam and SC_SIZE's low bits.
constexpr int WMSZ_LEFT = 1;
constexpr int WMSZ_RIGHT = 2;
constexpr int WMSZ_TOP = 3;
constexpr int WMSZ_TOPLEFT = 4;
constexpr int WMSZ_TOPRIGHT = 5;
constexpr int WMSZ_BOTTOM = 6;
constexpr int WMSZ_BOTTOMLEFT = 7;
constexpr int WMSZ_BOTTOMRIGHT = 8;
constexpr int SW_MINIMIZE = 6;
// Compared with the low word of WM_ACTIVATE's wParam only; the high word tells whether the window
// is minimised.
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
// Shares its bit with WS_GROUP: it means a minimise box on a top-level window and a group start on
// a control.
constexpr UINT WS_MINIMIZEBOX = 0x00020000u;
constexpr UINT SS_BITMAP = 0x0000000Eu;
constexpr UINT MB_ICONMASK = 0x00F0;
#endif

// Each half keeps its low 16 bits and the rest is dropped: (2, 0x12345) gives 0x23450002.
inline constexpr WPARAM MakeWParam(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// Masking stops a negative low half from spilling into the high one: (-5, 20) gives 0x0014FFFB.
// The step through uint32_t keeps a 64-bit LPARAM from being sign-extended when the high half is
// negative.
inline constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// The int16_t cast brings the sign back, which coordinates left of or above the origin need:
// 0x0014FFFB gives -5, where the bare mask would give 65531.
inline constexpr int LowWordSigned(LPARAM value) {
  return static_cast<int16_t>(value & 0xFFFF);
}
// The mask after the shift drops whatever a 64-bit value holds above bit 31, so the result is the
// same whether or not it was sign-extended: 0x0014FFFB gives 20, and a high half of 0xFFEC gives
// -20.
inline constexpr int HighWordSigned(LPARAM value) {
  return static_cast<int16_t>((value >> 16) & 0xFFFF);
}
