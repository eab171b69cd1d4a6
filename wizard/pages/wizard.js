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
// The pages are drawn with pictures; screen readers get what the pictures say.
// The prompt is the page's heading, the picture links are buttons (Space
// presses them, as it does a button), a greyed picture button is a disabled
// button, and the step pictures are read as a list that marks the current step.
function describePage() {
  var prompt = document.getElementById("prompt");
  if (prompt) {
    prompt.setAttribute("role", "heading");
    prompt.setAttribute("aria-level", "1");
  }
  var links = document.querySelectorAll("a.button");
  for (var i = 0; i < links.length; ++i) {
    links[i].setAttribute("role", "button");
    links[i].addEventListener("keydown", function (e) {
      if (e.key !== " ") return;
      e.preventDefault();
      this.click();
    });
  }
  var greyed = document.querySelectorAll('img[src*="_disable"]');
  for (var g = 0; g < greyed.length; ++g) {
    greyed[g].setAttribute("role", "button");
    greyed[g].setAttribute("aria-disabled", "true");
  }
  var steps = document.querySelectorAll('img[src^="menu_"]');
  if (!steps.length) return;
  var list = document.createElement("ol");
  list.className = "steps";
  for (var s = 0; s < steps.length; ++s) {
    var item = document.createElement("li");
    item.textContent = steps[s].alt;
    if (/_on\.png$/i.test(steps[s].getAttribute("src"))) item.setAttribute("aria-current", "step");
    list.appendChild(item);
    steps[s].setAttribute("aria-hidden", "true");
  }
  steps[0].parentNode.insertBefore(list, steps[0]);
}
// Escape cancels the wizard, as the cancel button does.
document.addEventListener("keydown", function (e) {
  if (e.key !== "Escape") return;
  var cancel = document.getElementById("cancel");
  if (cancel) cancel.click();
});
document.addEventListener("DOMContentLoaded", function () {
  var links = document.querySelectorAll("a.button");
  for (var i = 0; i < links.length; ++i) wireButton(links[i]);
  describePage();
});
