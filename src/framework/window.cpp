// What windows do alike on every platform.
#include "framework/window.h"

namespace framework {

void CWnd::AttachToParent(CWnd* parent) {
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
}

}  // namespace framework
