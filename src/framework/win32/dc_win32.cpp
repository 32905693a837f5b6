// The paint context on Win32: a memory DC holding a 32-bit DIB section, whose bits the shared
// raster code draws on and GDI writes text into.
#include <windows.h>

#include "framework/win32/native_win32.h"

namespace framework {

CDC::Surface::Surface(int w, int h) : width(w), height(h) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down, as the raster code expects
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc = CreateCompatibleDC(nullptr);
  bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bitmap == nullptr) {
    bits = nullptr;
    width = height = 0;
    return;
  }
  previous = SelectObject(dc, bitmap);
}

CDC::Surface::~Surface() {
  if (dc && previous) SelectObject(dc, previous);
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
}

CDC::CDC(Surface* surface) : m_surface(surface) {}
CDC::~CDC() = default;

int CDC::Width() const {
  return m_surface->width;
}
int CDC::Height() const {
  return m_surface->height;
}

PixelView CDC::Pixels() {
  GdiFlush();  // GDI's text must be in the bits before the raster code reads them
  return {static_cast<uint8_t*>(m_surface->bits), Width(), Height(), Width() * 4, 4};
}

COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF previous = m_textColor;
  m_textColor = color;
  return previous;
}

namespace {

// Text onto the surface with a transparent background; the DIB's alpha stays as it was.
void PaintText(CDC::Surface* surface, const std::u16string& text, bool bold, COLORREF color,
               const CRect* clip, UINT format, int x, int y) {
  if (surface->dc == nullptr || text.empty()) return;
  HGDIOBJ previousFont = SelectObject(surface->dc, TextFont(bold));
  SetBkMode(surface->dc, TRANSPARENT);
  ::SetTextColor(surface->dc, color);
  const auto* wide = reinterpret_cast<const wchar_t*>(text.c_str());
  if (clip) {
    RECT r{clip->left, clip->top, clip->right, clip->bottom};
    ::DrawTextW(surface->dc, wide, static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
  } else {
    ::TextOutW(surface->dc, x, y, wide, static_cast<int>(text.size()));
  }
  SelectObject(surface->dc, previousFont);
  GdiFlush();
}

}  // namespace

HFONT TextFont(bool bold) {
  static HFONT fonts[2] = {};
  HFONT& font = fonts[bold ? 1 : 0];
  if (font) return font;
  LOGFONTW logFont = {};
  NONCLIENTMETRICSW metrics = {sizeof(metrics)};
  if (!bold && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    logFont = metrics.lfMenuFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    if (bold) logFont.lfWeight = FW_BOLD;
  }
  font = CreateFontIndirectW(&logFont);
  return font;
}

void CDC::TextOut(int x, int y, const std::u16string& text, bool bold) {
  PaintText(m_surface, text, bold, m_textColor, nullptr, 0, x, y);
}

void CDC::DrawText(const std::u16string& text, const CRect& rect, UINT format) {
  if (rect.IsRectEmpty()) return;
  PaintText(m_surface, text, false, m_textColor, &rect, format, 0, 0);
}

}  // namespace framework
