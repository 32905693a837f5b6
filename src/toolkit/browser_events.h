// What the owner of an embedded browser hears about its navigations.
#pragma once

#include <string>
#include <vector>

namespace toolkit {

class CWebBrowser;

// What the owner of a browser hears about its navigations.
class IWebBrowserEvents {
 public:
  virtual ~IWebBrowserEvents() = default;
  // Before the main frame or a frame navigates; setting *cancel stops the navigation.
  // `initiatorOrigins` are the serialised origins of the documents that may have started it:
  // the one document that did, where the engine lets the browser know, else every document of
  // the page that could have; none when unknown.
  virtual void BeforeNavigate2(CWebBrowser* browser, const std::u16string& url,
                               const std::u16string& frameName,
                               const std::vector<std::string>& initiatorOrigins, bool* cancel) {}
  virtual void NavigateComplete2(CWebBrowser* browser, const std::u16string& url) {}
  // The top document is now the one at `url` (after NavigateComplete2 for it).
  virtual void TopDocumentChanged(CWebBrowser* browser, const std::u16string& url) {}
  virtual void DocumentComplete(CWebBrowser* browser, const std::u16string& url) {}
  // A page asked for a new window (window.open, a link with a target of its own); the browser
  // never opens one itself. `initiatorOrigin` is the origin of the document the player clicked
  // just before, "" when the request came without a click or from no known document.
  virtual void NewWindowRequested(CWebBrowser* browser, const std::string& url,
                                  const std::string& initiatorOrigin) {}
  // An element of the page went full screen, or left it (Esc, or the page's own call); the
  // engine makes the browser's window cover the screen meanwhile.
  virtual void FullScreenChanged(CWebBrowser* browser, bool fullScreen) {}
};

}  // namespace toolkit
