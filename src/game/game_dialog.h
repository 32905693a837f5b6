// The game window: a captionless window with a frame drawn from the skin, title-bar buttons,
// a logo and the game page, talking to the page through the script bridge.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/config_package.h"
#include "framework/menu.h"
#include "framework/window.h"
#include "game/frame_rules.h"
#include "toolkit/skin_button.h"
#include "toolkit/web_browser.h"
#include "toolkit/web_page.h"

namespace game {

// What the game window is made of.
struct GameWindowArgs {
  const config::BrandConfig& config;  // outlives the window
  config::PictureSource& pictures;    // outlives the window
  std::string gameUrl;                // UTF-8; its origin and bridgeOrigins' may use the bridge
  framework::CWnd* parent = nullptr;
};

class CGameDialog : public framework::CDialog, public toolkit::IWebBrowserEvents {
 public:
  static constexpr int kTemplateId = 107;
  static constexpr int kBrowserId = 170;
  static constexpr int kButtonBaseId = 180;
  static constexpr int kLogoId = 300;
  static constexpr int kHotKeyId = 21792;
  static constexpr UINT kTrayMessage = WM_USER + 1001;
  static constexpr UINT kLookupDoneMessage = WM_USER + 1002;
  static constexpr UINT kTrayIconId = 128;
  static constexpr UINT_PTR kFlashTimer = 102;
  static constexpr int kMenuBaseId = 2034;
  // Command ids: a skin button's is kButtonBaseId + its type, a menu item's kMenuBaseId + its.
  static constexpr int ButtonId(config::GameButtonType type) {
    return kButtonBaseId + static_cast<int>(type);
  }
  static constexpr int MenuId(config::MenuType type) {
    return kMenuBaseId + static_cast<int>(type);
  }

  explicit CGameDialog(const GameWindowArgs& args);
  ~CGameDialog() override;

  const std::string& GameUrl() const { return m_gameUrl; }
  // The window ended because the player or the page asked for a new client.
  bool RestartRequested() const { return m_restarted; }
  const config::GlobalSettings& Settings() const { return m_config.settings; }

  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(framework::MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void LayoutChildren();
  void DocumentComplete(toolkit::CWebBrowser* browser, const std::u16string& url) override;
  void TopDocumentChanged(toolkit::CWebBrowser* browser, const std::u16string& url) override;
  void FullScreenChanged(toolkit::CWebBrowser* browser, bool fullScreen) override;
  void NewWindowRequested(toolkit::CWebBrowser* browser, const std::string& url,
                          const std::string& initiatorOrigin) override;

  void MaximizeToWorkArea();
  void RestoreNormalSize();
  void EnterFullScreen();
  void LeaveFullScreen();
  void ToggleFullScreen();

  void ConfirmRestart();
  void Restart();
  framework::CMenu TrayMenu() const;
  void HideToTray();
  void ShowSettingsMenu();
  toolkit::CxSkinButton* FindButtonByType(config::GameButtonType type) const;
  void ConfirmAndClearCache();

  void DispatchPageCommand(const std::vector<toolkit::ScriptValue>& args);
  void NotifyPage(int code, const std::string& body);
  void ReportMachineIdentity();

 private:
  bool AskToClose();
  void EndWithOk() { CDialog::OnOK(); }
  void OnPaint(framework::CDC& dc);
  void OnMouseMove(WPARAM flags, framework::CPoint point);
  void OnTrayNotify(WPARAM id, LPARAM mouseMessage);
  void OnSysCommand(WPARAM id);
  void OnActivate(UINT state);
  void OnLookupDone();
  void SendIdentity(const std::string& address);
  void StopFlashing();
  framework::CRect NormalPosition() const;
  void ShowAt(const framework::CRect& rect);
  void SetButtonLink(config::GameButtonType type, const std::u16string& url, bool show);
  void RunWindowAction(int32_t action);
  void ShowSkinButtons(bool show);
  void ShowWindowAgain();
  void OpenGamePage();
  bool CreateSkinButtons(const framework::Bitmap& sheet);

  const config::BrandConfig& m_config;
  config::PictureSource& m_pictures;
  std::unique_ptr<toolkit::CWebBrowserEx> m_pBrowser;
  const std::string m_gameUrl;
  const std::vector<std::string> m_bridgeOrigins;
  std::string m_topOrigin;  // the origin of the document on top, empty for an opaque one
  std::array<framework::Bitmap, 8> m_framePieces;
  game::FrameMetrics m_frame;
  framework::CStatic m_logo;
  // A skin button and its place: its entry's offset from the window's right edge, and the size
  // of its picture.
  struct SkinButton {
    std::unique_ptr<toolkit::CxSkinButton> button;
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::vector<SkinButton> m_skinButtons;
  // The page's window.external: JsCallClient, for the game's documents.
  const std::unique_ptr<const toolkit::PageBridge> m_pCallback;
  bool m_keysToPage = false;
  std::u16string m_titleText;
  int m_titleX = 0, m_titleY = 0;
  COLORREF m_titleColor = 0;
  bool m_fullScreen = false;
  bool m_pageFullScreen = false;  // full screen came from the page, which ends it too
  bool m_maximized = false;
  framework::CRect m_fullScreenRect;  // on the screen: the monitor the window is on
  framework::CRect FullScreenPageRect() const {
    return {0, 0, m_fullScreenRect.Width(), m_fullScreenRect.Height()};
  }
  framework::CRect m_placementBeforeFullScreen;
  framework::CRect m_restoreRect;
  bool m_restoreRectValid = false;
  int m_minTrackWidth = 0, m_minTrackHeight = 0;
  bool m_initialised = false;
  toolkit::CWebPage m_gamePage;
  bool m_flashAllowed = false;
  bool m_hiddenToTray = false;
  // The button of the hidden page link stays hidden until the page shows it, full screen or not.
  bool m_hiddenLinkShown = false;
  bool m_restarted = false;  // the player asked for a new client; this one is ending
  uint32_t m_lastKeyTick = 0;
  framework::CPoint m_lastMouse;
  // The public address lookup, shared with its thread, which may outlive the window.
  struct AddressLookup {
    std::mutex mutex;
    std::string address;
  };
  std::shared_ptr<AddressLookup> m_lookup;
  int m_identityRequests = 0;
};

}  // namespace game
