// The scripts and style sheet the GTK browser puts into pages, and the names they reach the
// client by. Each runs in every frame from the start of its document.
#pragma once

#include <cstddef>

namespace toolkit {

inline constexpr char kMessageHandler[] = "clientExternal";
// A call whose argument text is longer is dropped in the page (and refused here).
inline constexpr size_t kMaxCallText = 1024 * 1024;

// The page's side of window.external. A call becomes an event on the frame's document,
// which the bridge script of an isolated world passes on together with the frame's true
// origin: the page itself can't reach the message handler and so can't claim another origin.
inline constexpr char kBridgeWorld[] = "clientBridge";
// @NAMES@ becomes a JSON array of the member names.
inline constexpr char kExternalScript[] = R"js((function () {
  // Each argument goes as a type tag and a value: [name, tag, value, tag, value, ...].
  function tag(value) {
    switch (typeof value) {
      case 'string': return 's';
      case 'number':
        return Number.isInteger(value) && value >= -2147483648 && value <= 2147483647 ? 'i' : 'd';
      case 'boolean': return 'b';
      case 'undefined': return 'u';
      default: return value === null ? 'n' : 'o';
    }
  }
  var host = {};
  @NAMES@.forEach(function (name) {
    host[name] = function () {
      var message = [name];
      for (var i = 0; i < arguments.length; i++) {
        var t = tag(arguments[i]);
        message.push(t, 'sidb'.indexOf(t) >= 0 ? arguments[i] : 0);
      }
      var text = JSON.stringify(message);
      if (text.length > @LIMIT@) throw new RangeError(name + ': arguments over 1 MiB');
      document.dispatchEvent(new CustomEvent('clientexternalcall', {detail: text}));
    };
  });
  Object.freeze(host);
  try {
    Object.defineProperty(window, 'external', {value: host, configurable: false, writable: false});
  } catch (e) {
    window.external = host;
  }
})();)js";

// The document's own security origin (opaque for sandboxed frames and data: documents, the
// creator's for about:blank, srcdoc and blob: ones) decides; calls of other origins, and
// oversized ones, end here, before anything is copied out of the page.
inline constexpr char kBridgeScript[] = R"js((function () {
  var origins = @ORIGINS@;
  document.addEventListener('clientexternalcall', function (e) {
    var origin = self.origin;
    if (typeof e.detail !== 'string' || e.detail.length > @LIMIT@) return;
    if (origin === 'null' || (origins.indexOf('*') < 0 && origins.indexOf(origin) < 0)) return;
    window.webkit.messageHandlers.clientExternal.postMessage([origin, e.detail]);
  }, true);
})();)js";

// Every document tells, from the isolated world, which address a link or form of it is about
// to open, with its true origin. The engine's navigation decision names no source document;
// this is how the owner learns which document started a navigation, and which document the
// player clicked last (an empty address). An address somewhat
// longer than any the client opens is still announced, so that its refusal names the address.
inline constexpr char kNavigationHandler[] = "clientNavigation";
inline constexpr char kNavigationScript[] = R"js((function () {
  function announce(url) {
    if (typeof url !== 'string' || url.length > @URL_LIMIT@) return;
    window.webkit.messageHandlers.clientNavigation.postMessage([self.origin, url]);
  }
  document.addEventListener('click', function (e) {
    // The player's own click, for a new window the document may ask for in answer to it.
    if (e.isTrusted) window.webkit.messageHandlers.clientNavigation.postMessage([self.origin, '']);
    for (var n = e.target; n; n = n.parentNode) {
      if ((n.localName === 'a' || n.localName === 'area') && typeof n.href === 'string') {
        announce(n.href);
        return;
      }
    }
  }, true);
  document.addEventListener('submit', function (e) {
    if (e.target && typeof e.target.action === 'string') announce(e.target.action);
  }, true);
})();)js";
inline constexpr char kNoScrollBars[] =
    "::-webkit-scrollbar { display: none !important; width: 0 !important; height: 0 !important; }";

inline constexpr char kCallFunction[] = R"js(
  const args = JSON.parse(list);
  const fn = window[name];
  if (typeof fn !== 'function') throw new Error('no function ' + name);
  const r = fn.apply(window, args);
  return (r === null || typeof r !== 'object') ? r : null;)js";

}  // namespace toolkit
