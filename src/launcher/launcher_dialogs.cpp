/*
 * Runs the launcher as two windows, a translucent backdrop and a dialog over it that carries the
 * configured buttons and web pages. The dialog builds its children from the link list and keeps
 * the pages hidden, with a plain colour in their place, until a first document completes. It then
 * watches the first page's navigations for one that carries the game header. Such a navigation is
 * cancelled when a document behind it isn't trusted; otherwise the game URL goes to the callback
 * once and the dialog ends.
 */
#include "launcher/launcher_dialogs.h"

#include "base/log.h"
#include "base/text.h"
#include "common/close_question.h"
#include "common/new_window.h"
#include "common/page_trust.h"
#include "framework/input.h"
#include "launcher/handoff.h"
#include "toolkit/bridge.h"

namespace launcher {

using config::LinkType;
using framework::Bitmap;
using framework::CRect;

namespace {

// A null text counts as empty, so unset configuration strings can be passed in.
std::u16string Utf8(const char* text) {
  return base::Utf8ToUtf16(text ? text : "");
}

}  // namespace

// ---- the backdrop --------------------------------------------------------------------------

CLauncherTranslucentDlg::CLauncherTranslucentDlg(LauncherArgs args)
    : CTranslucentDialog(kTemplateId, std::move(args.image), args.parent),
      m_args(std::move(args)) {}

toolkit::CStandardDialog* CLauncherTranslucentDlg::CreateOverlayDialog() {
  // The image in m_args has already been moved to the base class; the overlay takes only the
  // configuration, the pictures and the two callbacks.
  return new CLauncherStandardDlg(this, m_args);
}

bool CLauncherTranslucentDlg::PreTranslateMessage(framework::MSG* msg) {
  // Read from the keyboard here, because the key message itself names only the key that went down.
  const bool modifiers = framework::IsKeyDown(VK_CONTROL) || framework::IsKeyDown(VK_SHIFT);
  return AnswerKey(msg, launcher::FilterLauncherKey(msg->message,
                                                    static_cast<unsigned>(msg->wParam), modifiers));
}

// ---- the launcher page ---------------------------------------------------------------------

CLauncherStandardDlg::CLauncherStandardDlg(toolkit::CTranslucentDialog* owner,
                                           const LauncherArgs& args)
    : CStandardDialog(kTemplateId, kColorKey, owner),
      m_config(args.config),
      m_pictures(args.pictures),
      m_onGameUrl(args.onGameUrl),
      m_startUpdate(args.startUpdate) {}

CLauncherStandardDlg::~CLauncherStandardDlg() {
  // The children go while this dialog is still whole: the first browser holds it as its event
  // handler.
  m_buttons.clear();
  m_browsers.clear();
}

bool CLauncherStandardDlg::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  m_completeCount = 0;
  // Runs before the backdrop check and before any child exists, so the callback can't count on
  // buttons or browsers.
  if (m_startUpdate) m_startUpdate(this);
  if (m_pTranslucent == nullptr) return false;
  const std::u16string title = Utf8(m_config.settings.title);
  SetWindowText(title);
  m_pTranslucent->SetWindowText(title);
  const auto& links = m_config.links;
  for (size_t i = 0; i < links.size(); ++i) {
    const config::LinkEntry& entry = links[i];
    const bool button = config::IsType(entry.type, LinkType::kLinkButton) ||
                        config::IsType(entry.type, LinkType::kMinimize) ||
                        config::IsType(entry.type, LinkType::kClose);
    // The number is the entry's place in the whole list, with pages counted too: a button that
    // follows one web page loads the pictures numbered 2. Entries of other types are skipped
    // without failing the dialog.
    const bool made = button ? CreateButton(entry, static_cast<int>(i + 1))
                      : config::IsType(entry.type, LinkType::kWebPage) ? CreateBrowser(entry)
                                                                       : true;
    if (!made) return false;
  }
  return true;
}

bool CLauncherStandardDlg::CreateButton(const config::LinkEntry& entry, int number) {
  auto normal = std::make_shared<Bitmap>();
  if (!m_pictures.LoadImageMember(config::LinkButtonMember(number, false).c_str(), normal.get()))
    return false;
  auto button = std::make_unique<toolkit::CxSkinButton>();
  // The entry gives only the corner and the normal picture the size: an 80 by 30 picture at (10,
  // 20) ends at (90, 50).
  const CRect rect{entry.x, entry.y, entry.x + normal->width(), entry.y + normal->height()};
  if (!button->Create(u"", WS_CHILD | WS_VISIBLE, rect, this, kButtonBaseId + entry.type))
    return false;
  auto down = std::make_shared<Bitmap>();
  // The pressed picture is required as well; on failure the button made so far is destroyed with
  // its pointer.
  if (!m_pictures.LoadImageMember(config::LinkButtonMember(number, true).c_str(), down.get()))
    return false;
  button->SetSkin(normal, down, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  // The link is opened by the desktop, so only web and mail addresses are taken.
  if (base::IsConfiguredLink(entry.url)) button->SetLink(entry.url);
  // The tag is cut to one byte, while the command id above keeps the full type.
  button->SetTypeTag(static_cast<uint8_t>(entry.type));
  m_buttons.push_back(std::move(button));
  return true;
}

bool CLauncherStandardDlg::CreateBrowser(const config::LinkEntry& entry) {
  const CRect rect{entry.x, entry.y, entry.x + entry.width, entry.y + entry.height};
  // Taken before the new browser is added, so the first gets kFirstBrowserId itself and the next
  // ones follow on.
  const int id = kFirstBrowserId + static_cast<int>(m_browsers.size());
  m_browsers.push_back(std::make_unique<toolkit::CWebBrowserEx>());
  toolkit::CWebBrowserEx& browser = *m_browsers.back();
  // Only the first browser reports its navigations and documents.
  if (id == kFirstBrowserId) {
    // Set before the browser is created and navigates, so that no early event is missed.
    browser.SetEventHandler(this);
    SetFocusControl(id);
    // The origins that may hand over the game and that NewWindowRequested passes on; they come
    // from the first page's address and the configured list.
    m_handOffOrigins =
        common::TrustedOrigins(entry.url, m_config.settings.bridgeOrigins, toolkit::SecurityOrigin);
  }
  // Created without WS_VISIBLE, unlike the buttons; DocumentComplete shows it.
  if (!browser.Create(u"", WS_CHILD, rect, this, id)) return false;
  browser.Navigate(u"about:blank");
  browser.AttachUIController(false);
  browser.Navigate(Utf8(entry.url));
  // WindowProc fills this rectangle until the pages are shown.
  m_pageRect = rect;
  return true;
}

void CLauncherStandardDlg::DocumentComplete(toolkit::CWebBrowser*, const std::u16string&) {
  // Only the first completion counts, and it reveals all browsers, even those still loading; later
  // documents change nothing here.
  if (++m_completeCount != 1) return;
  // Set before Invalidate, so the repaint no longer fills the page's place.
  m_pageShown = true;
  for (const auto& browser : m_browsers) browser->ShowWindow(SW_SHOW);
  FocusDefaultControl();
  Invalidate();
}

void CLauncherStandardDlg::BeforeNavigate2(toolkit::CWebBrowser*, const std::u16string& url,
                                           const std::u16string&,
                                           const std::vector<std::string>& initiatorOrigins,
                                           bool* cancel) {
  std::string gameUrl;
  // Returning here leaves the navigation to go on: it carries no game, or the game has already
  // been handed over.
  if (m_handedOver ||
      !launcher::GameUrlFromNavigation(base::Utf16ToUtf8(url), m_config.gameHeader, &gameUrl))
    return;
  // An advertisement or widget framed by the login page doesn't choose the game, and while one
  // is on the page, nor does a script whose document the engine doesn't name.
  const std::string refusal = HandOffRefusal(initiatorOrigins, m_handOffOrigins);
  if (!refusal.empty()) {
    base::Log("hand-off: refused from " + refusal);
    *cancel = true;
    return;
  }
  // Set before the callback and OnOK, so a navigation that arrives while they run can't hand over
  // a second time.
  m_handedOver = true;
  // Only where the game is: the rest of its address may carry the player's session.
  const std::string origin = toolkit::SecurityOrigin(gameUrl);
  base::Log("hand-off: the login page starts the game at " +
            (origin.empty() ? std::string("an address without origin") : origin));
  // Called before the dialog ends, so whoever waits for the end already has the URL.
  if (m_onGameUrl) m_onGameUrl(gameUrl);
  OnOK();
}

void CLauncherStandardDlg::NewWindowRequested(toolkit::CWebBrowser*, const std::string& url,
                                              const std::string& initiatorOrigin) {
  common::OpenNewWindow(url, initiatorOrigin, m_handOffOrigins);
}

void CLauncherStandardDlg::OnClose() {
  if (common::AskCloseQuestion(this, m_config.settings)) OnOK();
}

bool CLauncherStandardDlg::OnCommand(WPARAM wParam, LPARAM) {
  // The low word holds the control id; the high word, a notification code, is masked off.
  switch (wParam & 0xFFFF) {
    case ButtonId(LinkType::kMinimize):
      ShowWindow(SW_MINIMIZE);
      // The backdrop is a window of its own and would otherwise stay on the screen.
      if (m_pTranslucent) m_pTranslucent->ShowWindow(SW_MINIMIZE);
      return true;
    case ButtonId(LinkType::kClose):
      OnClose();
      return true;
    default:
      return false;
  }
}

bool CLauncherStandardDlg::PreTranslateMessage(framework::MSG* msg) {
  // Kept from the base class's key handling, in line with FilterLauncherKey, which passes both on
  // untouched.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
    return false;
  return CStandardDialog::PreTranslateMessage(msg);
}

LRESULT CLauncherStandardDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // In this framework the paint message carries the device context in wParam. An empty rectangle
  // means that no browser was made, so nothing is filled.
  if (message == WM_PAINT && !m_pageShown && !m_pageRect.IsRectEmpty())
    reinterpret_cast<framework::CDC*>(wParam)->FillSolidRect(m_pageRect, kPageColor);
  return CStandardDialog::WindowProc(message, wParam, lParam);
}

}  // namespace launcher
