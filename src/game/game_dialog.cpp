/*
 * Runs the game window: a skinned frame with its own buttons around an embedded browser, and a
 * bridge between the browser's page and the dialog. OnInitDialog cuts the skin, creates the
 * children and opens the page; LayoutChildren later places them from the current window size and
 * the m_maximized and m_fullScreen flags. Input passes PreTranslateMessage first, which can
 * swallow it or report it to the page, while WindowProc answers the frame's hit testing and
 * sizing. TopDocumentChanged ends key forwarding when the page's origin changes.
 */
#include "game/game_dialog.h"

#include "base/log.h"
#include "base/text.h"
#include "common/page_trust.h"
#include "config/skin_rules.h"
#include "framework/input.h"
#include "framework/shell.h"
#include "game/bridge_rules.h"

namespace game {

using config::GameButtonType;
using framework::Bitmap;
using framework::CRect;

// ---- set-up and layout ---------------------------------------------------------------------

CGameDialog::CGameDialog(const GameWindowArgs& args)
    : CDialog(kTemplateId, args.parent),
      m_config(args.config),
      m_pictures(args.pictures),
      m_gameUrl(args.gameUrl),
      m_bridgeOrigins(
          common::TrustedOrigins(m_gameUrl, Settings().bridgeOrigins, toolkit::SecurityOrigin)),
      m_pCallback(new toolkit::PageBridge(
          m_bridgeOrigins,
          {{u"JsCallClient", [this](const auto& args) { DispatchPageCommand(args); }}})) {}

// The window goes first, while the child objects still exist. The browser was handed this dialog
// as event handler and m_pCallback as external object, so it is released before the members are
// destroyed.
CGameDialog::~CGameDialog() {
  DestroyWindow();
  m_pBrowser.reset();
}

void CGameDialog::OpenGamePage() {
  if (m_gameUrl.size() <= toolkit::kMaxUrlBytes)
    return m_pBrowser->Navigate(base::Utf8ToUtf16(m_gameUrl));
  const std::string reason = "the game's address is " + std::to_string(m_gameUrl.size()) +
                             " bytes long, more than a browser opens";
  // The reason gives only the length, so the address itself reaches neither the log nor the
  // failure page.
  base::Log("game: not opened: " + reason);
  m_pBrowser->ShowFailurePage(reason);
}

bool CGameDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const CRect work = framework::GetWorkArea();
  MoveWindow(work);
  ModifyStyle(0, WS_MINIMIZEBOX);
  framework::RegisterHotKey(this, kHotKeyId, 0, VK_HOME);
  // Capped by the work area, so that WM_SIZING never forces a window larger than it: a configured
  // 1280 on a work area 1024 wide becomes 1024.
  m_minTrackHeight = std::min(Settings().minGameHeight, work.Height());
  m_minTrackWidth = std::min(Settings().minGameWidth, work.Width());
  SetWindowText(base::Utf8ToUtf16(Settings().title));

  Bitmap sheet;
  // Leaving early here, or at a later failure, keeps m_initialised false, so WM_SIZE never lays
  // out a half-built window.
  if (!m_pictures.LoadImageMember(config::kSkinSheet, &sheet)) return false;
  std::vector<int> edges(m_config.edgeImages.begin(), m_config.edgeImages.end());
  for (int i = 1; i <= 8; ++i) {
    // Pieces count from 1 and the arrays from 0. The sizes must be stored before the browser is
    // created, since its rectangle is computed from m_frame.
    const config::PieceRect r = config::FramePieceRect(m_config.pictures, edges, i);
    m_framePieces[i - 1] = framework::CutPiece(sheet, r.x, r.y, r.width, r.height);
    m_frame.w[i - 1] = r.width;
    m_frame.h[i - 1] = r.height;
  }

  m_pBrowser.reset(new toolkit::CWebBrowserEx);
  m_pBrowser->SetEventHandler(this);
  // These are four edges, not a position and a size. The place is provisional, as LayoutChildren
  // sets it again at the end.
  const CRect browser{m_frame.W(4), m_frame.H(2), work.Width() - m_frame.W(5),
                      work.Height() - m_frame.H(7)};
  if (!m_pBrowser->Create(u"", WS_CHILD | WS_VISIBLE | 0x1000, browser, this, kBrowserId))
    return false;
  SetFocusControl(kBrowserId);
  m_pBrowser->Navigate(u"about:blank");
  m_pBrowser->AttachUIController(false);
  // The bridge object is installed before OpenGamePage asks for the game's address.
  m_pBrowser->SetExternal(m_pCallback.get());
  OpenGamePage();
  m_pBrowser->put_Silent(true);
  m_pBrowser->AllowFullScreen();
  m_gamePage.AttachDocument(m_pBrowser->get_Document());
  // Answers and forwarded keys reach the game's documents only, as the engine judges them.
  m_gamePage.SetTopOrigins(m_bridgeOrigins);

  if (!CreateSkinButtons(sheet)) return false;

  Bitmap logo;
  if (!m_pictures.LoadImageMember(config::kLogoImage, &logo)) return false;
  const int logx = Settings().logx, logy = Settings().logy;
  m_logo.Create({logx, logy, logx + logo.width(), logy + logo.height()}, this, kLogoId, logo);

  m_titleX = Settings().titlex;
  m_titleY = Settings().titley;
  m_titleText = base::Utf8ToUtf16(Settings().title);
  m_titleColor = static_cast<COLORREF>(Settings().titleColor);
  ModifyStyleEx(0, WS_EX_APPWINDOW);
  // From here on WM_SIZE may lay out the children; until now the metrics and controls it relies on
  // were incomplete.
  m_initialised = true;
  MaximizeToWorkArea();
  LayoutChildren();
  return true;
}

bool CGameDialog::CreateSkinButtons(const Bitmap& sheet) {
  const CRect work = framework::GetWorkArea();
  const auto& entries = m_config.gameButtons;
  for (size_t k = 0; k < entries.size(); ++k) {
    const config::GameButtonEntry& e = entries[k];
    const config::PictureEntry* p = config::FindPicture(m_config.pictures, e.image);
    // An entry without a picture is skipped and does not fail the set-up.
    if (p == nullptr) continue;
    auto button = std::make_unique<toolkit::CxSkinButton>();
    // e.x counts from the right edge: work.right 1920, x -40 and width 30 span 1880 to 1910.
    const CRect rect{work.right + e.x, work.top + e.y, work.right + e.x + p->width,
                     work.top + e.y + p->height};
    if (!button->Create(base::Utf8ToUtf16(e.title), WS_CHILD | WS_VISIBLE, rect, this,
                        kButtonBaseId + e.type))
      return false;
    toolkit::BitmapPtr frames[config::kButtonFrameCount];
    for (int f = 0; f < config::kButtonFrameCount; ++f) {
      const config::PieceRect r = config::ButtonFrameRect(*p, f);
      frames[f] = std::make_shared<Bitmap>(framework::CutPiece(sheet, r.x, r.y, r.width, r.height));
    }
    button->SetTypeTag(static_cast<uint8_t>(e.type));
    button->SetSkin(frames[config::kFrameNormal], frames[config::kFramePressed],
                    frames[config::kFrameHover], nullptr, nullptr, nullptr, 0, 0, 0);
    // The hidden kind is not among these: it gets no link here and is hidden below, until the
    // page's command supplies one.
    const bool linked = config::IsType(e.type, GameButtonType::kLink) ||
                        config::IsType(e.type, GameButtonType::kPageLink);
    if (linked && base::IsConfiguredLink(e.url)) button->SetLink(e.url);
    if (e.tips[0]) button->SetTipText(base::Utf8ToUtf16(e.tips));
    button->SetLabelColor(static_cast<COLORREF>(e.color));
    // The index is the entry's place in the configuration; after a skipped entry it differs from
    // the place in m_skinButtons.
    button->SetIndex(static_cast<int32_t>(k));
    if (config::IsType(e.type, GameButtonType::kHiddenPageLink)) button->ShowWindow(SW_HIDE);
    m_skinButtons.push_back({std::move(button), e.x, e.y, p->width, p->height});
  }
  return true;
}

void CGameDialog::LayoutChildren() {
  const CRect window = GetWindowRect();
  for (const SkinButton& b : m_skinButtons) {
    const CRect r =
        game::ButtonRect(window.Width(), b.x, b.y, b.width, b.height, m_frame.W(5), m_maximized);
    b.button->SetWindowPos(r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
  }
  if (m_pBrowser && m_pBrowser->IsWindow()) {
    // In full screen the page keeps the whole screen, whatever changes meanwhile (the title).
    const CRect r = m_fullScreen
                        ? FullScreenPageRect()
                        : game::BrowserRect(m_frame, window.Width(), window.Height(), m_maximized);
    // A very low window leaves no room: height 30 with H(2) 30 and H(7) 5 gives -5, and the
    // browser then keeps its last rectangle.
    if (r.Height() > 0) m_pBrowser->MoveWindow(r);
  }
  Invalidate();
}

// Every completed document, frames included, styles the top-level document again.
// Another origin on top ends what the page before it set up.
void CGameDialog::TopDocumentChanged(toolkit::CWebBrowser*, const std::u16string& url) {
  const std::string origin = toolkit::SecurityOrigin(base::Utf16ToUtf8(url));
  // Moving between pages of one origin keeps key forwarding and the identity count.
  if (origin == m_topOrigin) return;
  m_topOrigin = origin;
  m_keysToPage = false;
  m_identityRequests = 0;
}

void CGameDialog::DocumentComplete(toolkit::CWebBrowser* browser, const std::u16string&) {
  browser->RunScript(
      "(function () { var b = document.body; if (!b) return;"
      " b.setAttribute('scroll', 'no'); b.bgColor = 'black';"
      " b.style.overflow = 'hidden'; b.style.border = 'none';"
      " b.style.backgroundColor = 'black'; })();");
}

bool CGameDialog::OnCommand(WPARAM wParam, LPARAM) {
  // The low word holds the control or menu id. Both kinds share this switch, so their ids must not
  // overlap.
  switch (wParam & 0xFFFF) {
    case MenuId(config::MenuType::kRestart):
      ConfirmRestart();
      return true;
    case MenuId(config::MenuType::kCleanCache):
      ConfirmAndClearCache();
      return true;
    case MenuId(config::MenuType::kFullScreen):
      ToggleFullScreen();
      return true;
    case ButtonId(GameButtonType::kClose):
      OnCancel();
      return true;
    case ButtonId(GameButtonType::kMaximize):
      MaximizeToWorkArea();
      return true;
    case ButtonId(GameButtonType::kMinimize):
      ShowWindow(SW_MINIMIZE);
      return true;
    case ButtonId(GameButtonType::kHideToTray):
      HideToTray();
      return true;
    case ButtonId(GameButtonType::kRestore):
      RestoreNormalSize();
      return true;
    case ButtonId(GameButtonType::kSettings):
      ShowSettingsMenu();
      return true;
    default:
      return false;
  }
}

bool CGameDialog::PreTranslateMessage(framework::MSG* msg) {
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      // FilterKey only decides; the toggling and the message to the page happen here, before the
      // key is answered.
      const game::KeyOutcome outcome =
          game::FilterKey(msg->message, static_cast<unsigned>(msg->wParam), m_keysToPage,
                          framework::GetTickCount(), &m_lastKeyTick);
      if (outcome.toggleFullScreen) ToggleFullScreen();
      if (outcome.functionKey >= 0)
        NotifyPage(game::kFunctionKey, std::to_string(outcome.functionKey));
      return AnswerKey(msg, outcome.kind);
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      // pt is in screen coordinates, so y is negative on a monitor above the primary one. Such a
      // click is not reported, yet it is swallowed like the others.
      if (msg->pt.y >= 0)
        NotifyPage(msg->message == WM_RBUTTONDOWN ? game::kRightDown : game::kRightUp,
                   std::to_string(msg->pt.x) + "," + std::to_string(msg->pt.y));
      return true;
    case WM_LBUTTONDBLCLK: {
      if (m_fullScreen) return false;
      const CRect placement = GetWindowRect();
      // Both bounds are exclusive: with top 100 and H(2) 30, y from 101 to 129 counts as the title
      // bar.
      if (msg->pt.y > placement.top && msg->pt.y < placement.top + m_frame.H(2)) {
        if (m_maximized)
          RestoreNormalSize();
        else
          MaximizeToWorkArea();
        return true;
      }
      return CDialog::PreTranslateMessage(msg);
    }
    default:
      return CDialog::PreTranslateMessage(msg);
  }
}

LRESULT CGameDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(*reinterpret_cast<framework::CDC*>(wParam));
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is already erased, so nothing is filled in ahead of WM_PAINT.
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, {LowWordSigned(lParam), HighWordSigned(lParam)});
      return 0;
    case WM_NCHITTEST:
      // The words are read as signed because screen coordinates can be negative: 0xFFF6 is -10,
      // left of the primary monitor.
      return game::HitTest(m_frame, GetWindowRect(),
                           {LowWordSigned(lParam), HighWordSigned(lParam)}, m_maximized,
                           m_fullScreen);
    case WM_NCLBUTTONDOWN:
      // Hit code 17, the bottom right corner, becomes 0xF008; a code that does not size gives 0
      // and sends nothing.
      if (const unsigned command = game::SizingCommand(static_cast<int>(wParam)))
        SendMessage(WM_SYSCOMMAND, command, lParam);
      return 0;
    case WM_SETCURSOR:
      SetCursorForHit(LowWordSigned(lParam));
      return TRUE;
    case WM_SIZING:
      // lParam points to the proposed rectangle, which is changed in place; TRUE reports that it
      // was handled.
      game::ClampSizing(reinterpret_cast<CRect*>(lParam), m_minTrackWidth, m_minTrackHeight);
      return TRUE;
    case WM_SIZE:
      if (m_initialised && !m_fullScreen) LayoutChildren();
      return 0;
    case WM_HOTKEY:
      if (wParam != static_cast<WPARAM>(kHotKeyId)) break;
      if (m_hiddenToTray)
        ShowWindowAgain();
      else
        HideToTray();
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits carry the sizing edge, so 0xF008 arrives here as 0xF000. The base class
      // still gets the full wParam, edge included.
      OnSysCommand(wParam & 0xFFF0);
      break;
    case WM_TIMER:
      if (wParam == kFlashTimer) FlashWindow(true);
      return 0;
    case WM_ACTIVATE:
      OnActivate(static_cast<UINT>(wParam & 0xFFFF));
      break;  // the dialog manager keeps the focused control
    case WM_HELP:
      return TRUE;
    case kTrayMessage:
      OnTrayNotify(wParam, lParam);
      return 0;
    case kLookupDoneMessage:
      OnLookupDone();
      return 0;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace game
