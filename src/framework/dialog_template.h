// Dialog templates as the resource script states them.
#pragma once

#include <string>

#include "framework/types.h"

namespace framework {

struct DialogTemplate {
  int id = 0;
  CRect unitsRect;  // dialog units
  UINT style = 0;
  UINT exStyle = 0;
  std::string caption;
  int fontPoints = 8;
  std::string fontName;

  // Pixels at 96 DPI from the font's average character cell.
  CSize PixelSize() const;
};

// Finds template `id` in resource script text; false when it isn't there.
bool ParseDialogTemplate(const std::string& script, int id, DialogTemplate* out);

// The client's own templates (resources/dialogs.rc, built in).
bool FindDialogTemplate(int id, DialogTemplate* out);

}  // namespace framework
