// The game window's commands: closing, restarting, cleaning the cache, the settings menu, the
// tray and the activation that ends flashing.
#include "game/game_dialog.h"

#include "base/text.h"
#include "common/close_question.h"
#include "framework/file_system.h"
#include "framework/message_box.h"
#include "framework/tray.h"
#include "toolkit/browser_cache.h"

namespace game {

using config::GameButtonType;
using framework::CRect;

// ---- commands ------------------------------------------------------------------------------

toolkit::CxSkinButton* CGameDialog::FindButtonByType(GameButtonType type) const {
  for (const SkinButton& b : m_skinButtons)
    if (config::IsType(b.button->GetTypeTag(), type)) return b.button.get();
  return nullptr;
}

bool CGameDialog::AskToClose() {
  return common::AskCloseQuestion(this, Settings());
}

void CGameDialog::OnCancel() {
  if (AskToClose()) EndWithOk();
}

void CGameDialog::OnOK() {
  OnCancel();
}

void CGameDialog::ConfirmRestart() {
  if (AskToClose()) Restart();
}

// A page that asks several times in one go still gets one new client: the application starts
// it once this window has ended (RestartRequested).
void CGameDialog::Restart() {
  EndWithOk();
  m_restarted = true;
}

void CGameDialog::ConfirmAndClearCache() {
  const char16_t* message = base::WidenText(Settings().clearFlashMsg, true);
  if (message == nullptr) return;
  const std::u16string text = message;
  if (framework::ShowMessageBox(this, text, base::Utf8ToUtf16(Settings().clearFlashTitle),
                                common::kQuestionType) == IDOK)
    toolkit::ClearBrowserCache();
}

void CGameDialog::ShowSettingsMenu() {
  toolkit::CxSkinButton* button = FindButtonByType(GameButtonType::kSettings);
  const CRect r = button ? button->GetWindowRect() : GetWindowRect();
  framework::CMenu menu;
  for (const config::MenuEntry& m : m_config.menus) {
    std::u16string text = base::Utf8ToUtf16(m.title);
    if (config::IsType(m.type, config::MenuType::kVersionLine))
      text += base::Utf8ToUtf16(Settings().version);
    menu.AppendMenu(kMenuBaseId + m.type, text);
  }
  menu.TrackPopupMenu({r.left, r.bottom + 1}, this);
}

framework::CMenu CGameDialog::TrayMenu() const {
  framework::CMenu menu;
  menu.AppendMenu(IDCANCEL, base::Utf8ToUtf16(Settings().notifyCloseTitle));
  return menu;
}

void CGameDialog::HideToTray() {
  framework::AddTrayIcon(this, kTrayIconId, kTrayMessage,
                         base::Utf8ToUtf16(Settings().notityTitle).substr(0, 127), TrayMenu());
  ShowWindow(SW_HIDE);
  m_hiddenToTray = true;
}

void CGameDialog::ShowWindowAgain() {
  m_hiddenToTray = false;
  ShowWindow(SW_SHOW);
}

void CGameDialog::OnTrayNotify(WPARAM id, LPARAM mouseMessage) {
  if (id != kTrayIconId) return;
  if (mouseMessage == WM_LBUTTONUP || mouseMessage == WM_LBUTTONDBLCLK) {
    if (m_hiddenToTray) {
      ShowWindowAgain();
    } else {
      m_hiddenToTray = true;
      ShowWindow(SW_HIDE);
    }
  } else if (mouseMessage == WM_RBUTTONUP) {
    TrayMenu().TrackPopupMenu(GetCursorPos(), this);
  }
}

void CGameDialog::StopFlashing() {
  m_flashAllowed = false;
  KillTimer(kFlashTimer);
  FlashWindow(false);
}

void CGameDialog::OnSysCommand(WPARAM id) {
  if (id != SC_RESTORE) return;
  m_hiddenToTray = false;
  StopFlashing();
}

// The page may ask for attention only while the player is elsewhere; coming back in any
// way ends it.
void CGameDialog::OnActivate(UINT state) {
  if (state == WA_INACTIVE)
    m_flashAllowed = true;
  else
    StopFlashing();
}

}  // namespace game
