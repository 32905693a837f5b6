/*
 * Ties a UI controller to one browser at a time: ConnectTo releases the old browser before
 * applying itself to the new one.
 */
#include "toolkit/web_browser.h"

namespace toolkit {

HRESULT CWebUIController::ConnectTo(CWebBrowser* browser) {
  if (m_browser) m_browser->ApplyController(nullptr);
  m_browser = browser;
  if (m_browser) m_browser->ApplyController(this);
  return 0;
}

CWebBrowserEx::~CWebBrowserEx() {
  m_uiController.ConnectTo(nullptr);
}

bool CWebBrowserEx::AttachUIController(bool showScrollBars) {
  if (!IsWindow()) return false;
  m_uiController.m_show3DBorder = false;
  // Set before ConnectTo, which applies the settings. Passing true leaves the flag as it was.
  if (!showScrollBars) m_uiController.m_showScrollBars = false;
  m_uiController.ConnectTo(this);
  return true;
}

void CWebBrowserEx::SetExternal(IExternal* external) {
  // Before a controller is attached the object is only stored.
  m_uiController.m_external = external;
  if (m_uiController.m_browser) ApplyController(&m_uiController);
}

}  // namespace toolkit
