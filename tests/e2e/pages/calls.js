// The test server's side of a game page: report() posts what the page saw, and poll() runs
// the calls the test queues (a script to evaluate, or arguments for JsCallClient).
function report(what, value) {
  return fetch('/report', {method: 'POST', body: JSON.stringify({what: what, value: value})});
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
