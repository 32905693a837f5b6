// The test server's side of a game page: report() posts what the page saw, and poll() runs
// the calls the test queues (a script to evaluate, or arguments for JsCallClient). Reports
// carry the moment they were made, across reloads too: two posts in flight may reach the
// server in either order.
var reportSequence = 0;
function report(what, value) {
  var at = performance.timeOrigin + performance.now();
  return fetch('/report', {method: 'POST', body: JSON.stringify(
      {what: what, value: value, at: at, seq: ++reportSequence})});
}
async function poll() {
  for (;;) {
    let call;
    try {
      call = await (await fetch('/next-call')).json();
    } catch (e) {
      await new Promise(r => setTimeout(r, 100));
      continue;
    }
    if (call === null) continue;
    if (call.eval) report('eval', eval(call.eval));
    else window.external.JsCallClient.apply(window.external, call.args);
  }
}
