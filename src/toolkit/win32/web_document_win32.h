// The document of the Windows browser: the control's document object as its automation
// interface hands it out.
#pragma once

#include <ole2.h>

namespace toolkit {

class WebDocument {
 public:
  IDispatch* m_dispatch = nullptr;  // a reference, held by the browser
};

}  // namespace toolkit
