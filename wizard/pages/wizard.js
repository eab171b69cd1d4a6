// Commands reach the program as navigations to "app:" + command; the program
// cancels them and the page stays. Typed values are escaped with
// encodeURIComponent; the program decodes the address once.
// The browser refuses an address of more than 2 MiB and leaves the page
// blank. No symbol holds what a command of even a tenth of that carries (at
// most nine escaped characters make one character of the symbol, and it holds
// 7089), so a longer one is cut: still too long for any symbol, it gets the
// program's too-long answer.
var MOST_SENT = 256 * 1024;
function send(command) {
    if (command.length > MOST_SENT) command = command.slice(0, MOST_SENT);
    window.location.href = "app:" + command;
}
function chosen(name) {
  var radio = document.querySelector('input[name="' + name + '"]:checked');
  return radio ? radio.value : "";
}
// Picture buttons: "_on" while the mouse is over them, "_down" while pressed.
function wireButton(link) {
  var img = link.getElementsByTagName("img")[0];
  var base = img.getAttribute("src").replace(/\.png$/i, "");
  ["_on", "_down"].forEach(function (state) { new Image().src = base + state + ".png"; });
  function show(state) { img.src = base + state + ".png"; }
  link.addEventListener("mouseover", function () { show("_on"); });
  link.addEventListener("mouseout", function () { show(""); });
  link.addEventListener("mousedown", function () { show("_down"); });
  link.addEventListener("mouseup", function () { show("_on"); });
  link.addEventListener("dragstart", function (e) { e.preventDefault(); });
}
document.addEventListener("DOMContentLoaded", function () {
  var links = document.querySelectorAll("a.button");
  for (var i = 0; i < links.length; ++i) wireButton(links[i]);
});
