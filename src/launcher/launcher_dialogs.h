// The launcher screen: the translucent picture of "config/main1.png" with the launcher page
// over it, whose buttons and embedded login page hand the game URL to the application.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/config_package.h"
#include "framework/window.h"
#include "toolkit/skin_button.h"
#include "toolkit/translucent_dialog.h"
#include "toolkit/web_browser.h"

namespace launcher {

// Hears the game URL that the launcher page hands over.
using GameUrlHandler = std::function<void(const std::string& gameUrl)>;
// Starts the update check as the launcher page opens; its results are posted to `page`.
using UpdateStarter = std::function<void(framework::CWnd* page)>;

// What the launcher screen is made of.
struct LauncherArgs {
  std::unique_ptr<framework::Bitmap> image;  // the backdrop, "config/main1.png"
  const config::BrandConfig& config;         // outlives the windows
  config::PictureSource& pictures;           // outlives the windows
  GameUrlHandler onGameUrl;                  // hears the hand-off
  UpdateStarter startUpdate;
  framework::CWnd* parent = nullptr;
};

class CLauncherTranslucentDlg : public toolkit::CTranslucentDialog {
 public:
  static constexpr int kTemplateId = 129;
  explicit CLauncherTranslucentDlg(LauncherArgs args);

  toolkit::CStandardDialog* CreateOverlayDialog() override;
  void OnBeforeFirstRender() override {}
  bool PreTranslateMessage(framework::MSG* msg) override;

 private:
  const LauncherArgs m_args;  // the backdrop's picture already taken
};

class CLauncherStandardDlg : public toolkit::CStandardDialog, public toolkit::IWebBrowserEvents {
 public:
  static constexpr int kTemplateId = 102;
  static constexpr COLORREF kColorKey = 0x0000FF00;   // pure green
  static constexpr COLORREF kPageColor = 0x00191F26;  // RGB(38, 31, 25)
  static constexpr int kFirstBrowserId = 150;
  static constexpr int kButtonBaseId = 200;
  // A link button's command id: kButtonBaseId + its type.
  static constexpr int ButtonId(config::LinkType type) {
    return kButtonBaseId + static_cast<int>(type);
  }

  // The page over `owner`, the backdrop made of `args`.
  CLauncherStandardDlg(toolkit::CTranslucentDialog* owner, const LauncherArgs& args);
  ~CLauncherStandardDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(framework::MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void BeforeNavigate2(toolkit::CWebBrowser* browser, const std::u16string& url,
                       const std::u16string& frameName,
                       const std::vector<std::string>& initiatorOrigins, bool* cancel) override;
  void DocumentComplete(toolkit::CWebBrowser* browser, const std::u16string& url) override;
  void NewWindowRequested(toolkit::CWebBrowser* browser, const std::string& url,
                          const std::string& initiatorOrigin) override;

 private:
  bool CreateButton(const config::LinkEntry& entry, int number);
  bool CreateBrowser(const config::LinkEntry& entry);
  void OnClose();

  const config::BrandConfig& m_config;
  config::PictureSource& m_pictures;
  const GameUrlHandler m_onGameUrl;
  const UpdateStarter m_startUpdate;
  std::vector<std::unique_ptr<toolkit::CxSkinButton>> m_buttons;
  std::vector<std::unique_ptr<toolkit::CWebBrowserEx>> m_browsers;
  int m_completeCount = 0;
  framework::CRect m_pageRect;
  bool m_pageShown = false;
  bool m_handedOver = false;
  // Documents of these origins may hand the game over: the login page's and bridgeOrigins.
  std::vector<std::string> m_handOffOrigins;
};

}  // namespace launcher
