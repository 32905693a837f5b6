// Modal message boxes that return the user's answer.
#pragma once

#include <string>

#include "framework/winapi.h"

namespace framework {

class CWnd;

// Shows `text` with `caption` and the buttons of `type` (MB_OK, MB_OKCANCEL with
// MB_DEFBUTTON2, ...); blocks until answered and returns IDOK or IDCANCEL. `owner` may be null.
int ShowMessageBox(CWnd* owner, const std::u16string& text, const std::u16string& caption,
                   UINT type);

}  // namespace framework
