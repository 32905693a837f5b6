/*
 * Implements the paint context on a cairo image surface that the caller owns and must keep alive.
 * Fills, bitmaps and edges write straight to its memory through Pixels(), while both text methods
 * go through Pango in PaintText. The two ways share the same bytes, so each flushes or marks the
 * surface dirty when it takes over from the other.
 */
#include <pango/pangocairo.h>

#include "base/text.h"
#include "framework/gtk/native_gtk.h"

namespace framework {

CDC::CDC(Surface* surface) : m_surface(surface) {}
CDC::~CDC() = default;

int CDC::Width() const {
  return cairo_image_surface_get_width(m_surface->surface);
}
int CDC::Height() const {
  return cairo_image_surface_get_height(m_surface->surface);
}

// Flushed so that finished cairo drawing is in memory before raw access. The view borrows that
// memory and is valid only as long as the surface.
PixelView CDC::Pixels() {
  cairo_surface_flush(m_surface->surface);
  return {cairo_image_surface_get_data(m_surface->surface), Width(), Height(),
          cairo_image_surface_get_stride(m_surface->surface), 4};
}

// Returns the previous colour so that a caller can put it back.
COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF previous = m_textColor;
  m_textColor = color;
  return previous;
}

namespace {

// Text drawn in the desktop's UI font onto the surface; `clip` limits it when not empty.
void PaintText(cairo_surface_t* surface, const std::u16string& text, bool bold, COLORREF color,
               const CRect& clip, UINT format, int x, int y) {
  // Pixels may have been written directly since cairo last drew, so it must drop what it has
  // cached.
  cairo_surface_mark_dirty(surface);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  gchar* fontName = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &fontName, nullptr);
  PangoFontDescription* font = pango_font_description_from_string(fontName ? fontName : "Sans 9");
  g_free(fontName);
  if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, base::Utf16ToUtf8(text).c_str(), -1);
  if (!clip.IsRectEmpty()) {
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // Text 40 wide in a clip at 10 of width 100 starts at 40. Text wider than the clip starts left
    // of it and is cut on both sides.
    x = (format & DT_CENTER) ? clip.left + (clip.Width() - w) / 2 : clip.left;
    y = (format & DT_VCENTER) ? clip.top + (clip.Height() - h) / 2 : clip.top;
    cairo_rectangle(cr, clip.left, clip.top, clip.Width(), clip.Height());
    cairo_clip(cr);
  }
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                       GetBValue(color) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

}  // namespace

void CDC::TextOut(int x, int y, const std::u16string& text, bool bold) {
  PaintText(m_surface->surface, text, bold, m_textColor, {}, 0, x, y);
}

void CDC::DrawText(const std::u16string& text, const CRect& rect, UINT format) {
  // PaintText takes an empty clip to mean no limit, so without this check the text would be drawn
  // uncut at 0, 0.
  if (rect.IsRectEmpty()) return;
  PaintText(m_surface->surface, text, false, m_textColor, rect, format, 0, 0);
}

}  // namespace framework
