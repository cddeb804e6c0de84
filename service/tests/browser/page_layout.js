// A page's layout as report_browser.check_layout reads it (the harness's measure, for pages
// laid out over the DevTools pipe): whether anything reaches past the window's width or is cut
// inside its cell; and how many shown elements each of SELECTORS finds. One expression:
// it is evaluated with SELECTORS replaced by a JSON list of CSS selectors.
(function (selectors) {
  var root = document.documentElement, beyond = [], cut = [], counted = {};
  function all(selector) { return Array.prototype.slice.call(document.querySelectorAll(selector)); }
  function shown(element) { return element.getClientRects().length > 0; }
  function describe(element) {
    var name = element.tagName.toLowerCase();
    if (element.id) name += "#" + element.id;
    if (element.className && typeof element.className === "string") {
      name += "." + element.className.trim().split(/\s+/).join(".");
    }
    return name + " \"" + (element.innerText || "").replace(/\s+/g, " ").trim().slice(0, 60) + "\"";
  }
  all("body *").forEach(function (element) {
    var box = element.getBoundingClientRect();
    if (box.width > 0 && box.right > root.clientWidth + 1) beyond.push(describe(element));
    if (/^(TD|TH|DD|DT|LI|PRE|P|H1|H2|H3|H4)$/.test(element.tagName) && shown(element) &&
        element.scrollWidth > element.clientWidth + 1) {
      cut.push(describe(element));
    }
  });
  selectors.forEach(function (selector) {
    counted[selector] = all(selector).filter(shown).length;
  });
  return {innerWidth: window.innerWidth, clientWidth: root.clientWidth, scrollWidth: root.scrollWidth,
          height: root.scrollHeight, beyond: beyond.slice(0, 5), cut: cut.slice(0, 5),
          counted: counted, title: document.title};
})(SELECTORS)
