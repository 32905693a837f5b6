// The document of a WebKitGTK browser: whatever its view shows when a page calls into it.
#pragma once

#include <webkit2/webkit2.h>

namespace toolkit {

class WebDocument {
 public:
  WebKitWebView* m_view = nullptr;  // the browser's; null before it is created
};

}  // namespace toolkit
