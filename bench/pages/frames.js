// Counts the frames a page draws and reports them, and the time of each key press, to the
// benchmark's server: /report?what=value.
function report(what, value) {
  fetch('/report?' + what + '=' + encodeURIComponent(value), {cache: 'no-store'});
}
// How many times the page's base scene it draws: ?load=N, 1 without.
function pageLoad() {
  return Math.max(1, parseInt(new URLSearchParams(location.search).get('load'), 10) || 1);
}
function startFrames(draw) {
  var frames = 0, animating = location.hash !== '#idle';
  function frame(t) {
    draw(t);
    frames++;
    requestAnimationFrame(frame);
  }
  if (animating) requestAnimationFrame(frame); else draw(0);
  // The benchmark reads the count at the start and at the end of its window.
  setInterval(function () { report('frames', frames); }, 250);
  addEventListener('keydown', function () { report('keydown', 1); });
  report('ready', 1);
}
