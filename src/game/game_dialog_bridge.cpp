// The game window's side of the page bridge: the page's commands and the messages to it.
#include "game/game_dialog.h"

#include <mutex>
#include <thread>

#include "base/text.h"
#include "common/new_window.h"
#include "framework/http.h"
#include "framework/machine.h"
#include "game/bridge_rules.h"
#include "game/identity.h"
#include "toolkit/bridge.h"

namespace game {

using config::GameButtonType;
using game::PageCommand;

namespace {

constexpr int kLookupTimeoutSeconds = 4;

}  // namespace

// ---- the bridge ----------------------------------------------------------------------------

void CGameDialog::SetButtonLink(GameButtonType type, const std::u16string& url, bool show) {
  // The limit is measured in UTF-8 bytes with room for a terminating zero: a link of 255 bytes is
  // taken and one of 256 refused, and a letter outside ASCII counts as two bytes or more.
  const std::string link = base::Utf16ToUtf8(url);
  if (link.size() + 1 > 256 || !base::IsWebLink(link)) return;
  toolkit::CxSkinButton* button = FindButtonByType(type);
  if (button == nullptr) return;
  button->SetLink(link.c_str());
  if (!show) return;
  // Remembered so that ShowSkinButtons brings the button back when full screen ends; without it
  // the button would stay hidden.
  m_hiddenLinkShown = true;
  button->ShowWindow(SW_SHOWNORMAL);
}

void CGameDialog::DispatchPageCommand(const std::vector<toolkit::ScriptValue>& args) {
  const game::PageCall call = game::DecodePageCommand(args);
  switch (call.command) {
    case PageCommand::kClose:
      // Ends at once, while OnOK would ask the close question first.
      EndWithOk();
      break;
    case PageCommand::kRestart:
      Restart();
      break;
    case PageCommand::kForwardKeys:
      m_keysToPage = true;
      break;
    case PageCommand::kSetPageLink:
      SetButtonLink(GameButtonType::kPageLink, call.text, false);
      break;
    case PageCommand::kSetTitle:
      // Built from the configured title each time, so texts don't pile up: with the title "Game",
      // "A" and then "B" end as "Game-B".
      m_titleText = base::Utf8ToUtf16(Settings().title) + u"-" + call.text;
      LayoutChildren();
      if (m_pBrowser) m_pBrowser->Invalidate();
      break;
    case PageCommand::kReportIdentity:
      ReportMachineIdentity();
      break;
    case PageCommand::kShowHiddenLink:
      SetButtonLink(GameButtonType::kHiddenPageLink, call.text, true);
      break;
    case PageCommand::kFlash:
      // OnActivate allows this only while the window is inactive, and StopFlashing ends the timer.
      if (m_flashAllowed) SetTimer(kFlashTimer, 1000);
      break;
    case PageCommand::kWindowAction:
      RunWindowAction(call.value);
      break;
    case PageCommand::kNone:
    case PageCommand::kReserved:
      break;
  }
}

void CGameDialog::RunWindowAction(int32_t action) {
  switch (static_cast<game::WindowAction>(action)) {
    case game::WindowAction::kRestart:
      Restart();
      break;
    case game::WindowAction::kClose:
      EndWithOk();
      break;
    case game::WindowAction::kLeaveFullScreen:
      if (m_fullScreen) LeaveFullScreen();
      break;
    case game::WindowAction::kEnterFullScreen:
      // Entering twice would save the full-screen rectangle as the placement to go back to.
      if (!m_fullScreen) EnterFullScreen();
      break;
    default:
      break;
  }
}

void CGameDialog::NotifyPage(int code, const std::string& body) {
  // Answers go to the game's documents only, never to whatever page is on top now.
  if (!toolkit::OriginAllowed(m_topOrigin, m_bridgeOrigins)) return;
  std::string text = game::PageMessage(code, body);
  m_gamePage.CallScriptFunction("ClientCallJs", nullptr, &text[0]);
}

// The lookup runs on its own thread, so that a slow host can't stop the window; requests that
// come meanwhile are answered together when it ends.
void CGameDialog::ReportMachineIdentity() {
  // Counted before any return, since SendIdentity sends one answer for each: three requests during
  // one lookup get three equal messages.
  ++m_identityRequests;
  const std::string host = Settings().ipLookupHost;
  if (host.empty()) return SendIdentity("127.0.0.1");
  // Set while a lookup runs; OnLookupDone clears it.
  if (m_lookup) return;
  m_lookup = std::make_shared<AddressLookup>();
  // Captures copies and not the window object: the shared pointer keeps the result alive, and the
  // handle is all the thread needs to report back.
  std::thread([lookup = m_lookup, window = GetSafeHwnd(), url = "http://" + host + "/ic.asp"] {
    std::vector<std::string> lines;
    std::string found;
    // Stands when the request fails or no line has both brackets; an empty pair of brackets
    // replaces it with the empty text.
    std::string address = "127.0.0.1";
    if (framework::HttpGetLines(url, kLookupTimeoutSeconds, &lines) &&
        game::ExtractBracketedAddress(lines, &found))
      address = found;
    {
      // Stored before the message is posted, so OnLookupDone finds it.
      std::lock_guard<std::mutex> lock(lookup->mutex);
      lookup->address = address;
    }
    framework::PostMessageTo(window, kLookupDoneMessage);
  }).detach();
}

void CGameDialog::OnLookupDone() {
  if (!m_lookup) return;
  std::string address;
  {
    std::lock_guard<std::mutex> lock(m_lookup->mutex);
    address = m_lookup->address;
  }
  // Cleared before answering, so the next request starts a new lookup.
  m_lookup.reset();
  SendIdentity(address);
}

void CGameDialog::SendIdentity(const std::string& address) {
  // Starts as zeros, which are what the record shows if no address is filled in.
  std::array<uint8_t, 6> adapter{};
  framework::FirstAdapterAddress(&adapter);
  const std::string record =
      game::IdentityRecord(game::FormatAdapterAddress(adapter), address, Settings().from);
  for (; m_identityRequests > 0; --m_identityRequests) NotifyPage(game::kIdentity, record);
}

void CGameDialog::NewWindowRequested(toolkit::CWebBrowser*, const std::string& url,
                                     const std::string& initiatorOrigin) {
  common::OpenNewWindow(url, initiatorOrigin, m_bridgeOrigins);
}

}  // namespace game
