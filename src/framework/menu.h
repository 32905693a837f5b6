// Popup menus of string items.
#pragma once

#include <string>
#include <vector>

#include "framework/types.h"

namespace framework {

class CWnd;

// A popup menu of string items; the chosen item arrives at the owner as WM_COMMAND.
class CMenu {
 public:
  struct Item {
    UINT id;
    std::u16string text;
  };

  void AppendMenu(UINT id, const std::u16string& text) { m_items.push_back({id, text}); }
  // Shows the menu at a screen point until an item is chosen or the menu is dismissed.
  void TrackPopupMenu(CPoint screen, CWnd* owner);
  const std::vector<Item>& items() const { return m_items; }

 private:
  std::vector<Item> m_items;
};

}  // namespace framework
