// What windows do alike on every platform.
#include "framework/window.h"

#include <algorithm>

namespace framework {

void CWnd::AttachToParent(CWnd* parent) {
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
}

NativeWindow* CWnd::DetachFromTree() {
  if (m_native == nullptr) return nullptr;
  for (CWnd* child : std::vector<CWnd*>(m_children)) child->DestroyWindow();
  NativeWindow* native = m_native;
  m_native = nullptr;
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  return native;
}

bool CWnd::IsChild(const CWnd* window) const {
  for (; window && window->m_parent; window = window->m_parent) {
    const auto& siblings = window->m_parent->m_children;
    if (std::find(siblings.begin(), siblings.end(), window) == siblings.end()) return false;
    if (window->m_parent == this) return true;
  }
  return false;
}

bool PreTranslateThroughParents(MSG* msg) {
  // A window that swallows the message may have ended itself: nothing of it is read after.
  for (CWnd* window = msg->hwnd; window; window = window->GetParent())
    if (window->PreTranslateMessage(msg)) return true;
  return false;
}

}  // namespace framework
