// The scripts and style sheet the GTK browser puts into pages, and the names they reach the
// client by. Each runs in every frame from the start of its document.
#pragma once

#include <cstddef>

namespace toolkit {

inline constexpr char kMessageHandler[] = "clientExternal";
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
// player clicked last (an empty address). A form says so ('form'): a GET form puts its fields
// in place of the address's query. An address somewhat longer than any the client opens is
// still announced, so that its refusal names the address.
// Each document also says when it comes and goes ('live', 'gone', under a name only this world
// knows, and whether it is the top one): a script's navigation is announced by nothing, so the
// owner can only judge it by every document that was there to start it.
inline constexpr char kNavigationHandler[] = "clientNavigation";
inline constexpr char kNavigationScript[] = R"js((function () {
  function announce(url, kind) {
    if (typeof url !== 'string' || url.length > @URL_LIMIT@) return;
    window.webkit.messageHandlers.clientNavigation.postMessage([self.origin, url, kind]);
  }
  var name = Array.prototype.map.call(crypto.getRandomValues(new Uint32Array(4)),
                                      function (n) { return n.toString(36); }).join('.');
  function state(what) {
    window.webkit.messageHandlers.clientNavigation.postMessage(
        [self.origin, '', what, name, window === top ? 'top' : '']);
  }
  state('live');
  window.addEventListener('pagehide', function () { state('gone'); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) state('live'); });
  function linkAddress(n) {
    if (typeof n.href === 'string') return n.href;
    // An SVG link: its address as the document resolves it.
    var raw = n.href && n.href.baseVal;
    if (typeof raw !== 'string') return null;
    try { return new URL(raw, document.baseURI).href; } catch (e) { return raw; }
  }
  document.addEventListener('click', function (e) {
    // The player's own click, for a new window the document may ask for in answer to it.
    if (e.isTrusted) window.webkit.messageHandlers.clientNavigation.postMessage([self.origin, '', '']);
    for (var n = e.target; n; n = n.parentNode) {
      if (n.localName === 'a' || n.localName === 'area') {
        announce(linkAddress(n), 'link');
        return;
      }
    }
  }, true);
  // A submit event names the button, whose formaction wins; form.submit() sends none, but every
  // submission gathers its fields first.
  document.addEventListener('submit', function (e) {
    var button = e.submitter;
    announce(button && button.hasAttribute('formaction') ? button.formAction : e.target.action,
             'form');
  }, true);
  document.addEventListener('formdata', function (e) {
    if (e.target && typeof e.target.action === 'string') announce(e.target.action, 'form');
  }, true);
})();)js";
inline constexpr char kNoScrollBars[] =
    "::-webkit-scrollbar { display: none !important; width: 0 !important; height: 0 !important; }";

// The client calls a page function from the isolated world, where the document's true origin
// is judged at the moment the call runs; the call then crosses to the page's world as an
// event, which the relay there answers with another. Results are plain values.
inline constexpr char kCallFunction[] = R"js(
  const allowed = JSON.parse(origins);
  if (self.origin === 'null' || (allowed.indexOf('*') < 0 && allowed.indexOf(self.origin) < 0))
    throw new Error('not called: the document on top is of another origin');
  let answer = null;
  const take = function (e) { answer = e.detail; };
  document.addEventListener('clientcallanswer', take, true);
  document.dispatchEvent(new CustomEvent('clientcallfunction', {detail: JSON.stringify([name, JSON.parse(list)])}));
  document.removeEventListener('clientcallanswer', take, true);
  if (typeof answer !== 'string') throw new Error('the page did not answer');
  const a = JSON.parse(answer);
  if (a[0] === 'e') throw new Error(a[1]);
  return a[0] === 'u' ? undefined : a[1];)js";

// The page's world of the top document: runs what the client calls, and answers.
inline constexpr char kCallRelayScript[] = R"js((function () {
  var parse = JSON.parse, text = JSON.stringify;
  document.addEventListener('clientcallfunction', function (e) {
    if (typeof e.detail !== 'string') return;
    var answer;
    try {
      var call = parse(e.detail), fn = window[call[0]];
      if (typeof fn !== 'function') throw new Error('no function ' + call[0]);
      var r = fn.apply(window, call[1]);
      answer = r === undefined ? ['u'] : ['v', (r === null || typeof r !== 'object') ? r : null];
    } catch (x) {
      answer = ['e', String(x && x.message || x)];
    }
    document.dispatchEvent(new CustomEvent('clientcallanswer', {detail: text(answer)}));
  }, true);
})();)js";

}  // namespace toolkit
