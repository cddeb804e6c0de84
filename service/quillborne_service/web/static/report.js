// Filtering and sorting for the service's pages, with nothing loaded from elsewhere.
// A table of class "sortable" sorts by the headers that carry data-sort ("text" or "number"):
// each of its row groups (tbody) is sorted on its own, so devices stay under their class. An
// input of class "filter" hides the rows of the table its data-table names that do not hold
// every word typed. A button of class "chip" in the same tools, when pressed, also hides the
// rows without the class its data-rows names (e.g. "better"). Rows are the tr elements of class "row"; a cell's data-value, when
// present, is what it sorts by. Without this script every row shows in the order sent.
(function () {
  "use strict";

  var collator = new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});

  function rowsOf(tbody) {
    return Array.prototype.filter.call(tbody.rows, function (row) {
      return row.classList.contains("row");
    });
  }

  function valueOf(row, column) {
    var cell = row.cells[column];
    if (!cell) return "";
    var value = cell.getAttribute("data-value");
    return (value === null ? cell.textContent : value).trim();
  }

  function compareValues(kind, a, b) {
    if (kind === "number") {
      var x = Number(a), y = Number(b);
      if (!isNaN(x) && !isNaN(y)) return x - y;
    }
    return collator.compare(a, b);
  }

  // Rows without a value go last in either direction; equal ones keep the order sent.
  function rowOrder(column, kind, ascending) {
    return function (first, second) {
      var a = valueOf(first, column), b = valueOf(second, column);
      var result = 0;
      if (a === "" || b === "") {
        result = (a === "") - (b === "");
      } else {
        result = compareValues(kind, a, b) * (ascending ? 1 : -1);
      }
      return result ||
        Number(first.getAttribute("data-order")) - Number(second.getAttribute("data-order"));
    };
  }

  function sortTable(table, header, column) {
    var ascending = header.getAttribute("aria-sort") !== "ascending";
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (cell) {
      cell.removeAttribute("aria-sort");
    });
    header.setAttribute("aria-sort", ascending ? "ascending" : "descending");
    var order = rowOrder(column, header.getAttribute("data-sort"), ascending);
    Array.prototype.forEach.call(table.tBodies, function (tbody) {
      rowsOf(tbody).sort(order).forEach(function (row) { tbody.appendChild(row); });
    });
  }

  function makeSortable(table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (header, column) {
      if (!header.hasAttribute("data-sort")) return;
      var button = document.createElement("button");
      button.type = "button";
      button.className = "sort";
      while (header.firstChild) button.appendChild(header.firstChild);
      header.appendChild(button);
      button.addEventListener("click", function () { sortTable(table, header, column); });
    });
  }

  function pressedChips(tools) {
    return Array.prototype.filter.call(tools.querySelectorAll("button.chip"), function (chip) {
      return chip.getAttribute("aria-pressed") === "true";
    }).map(function (chip) { return chip.getAttribute("data-rows"); });
  }

  function applyFilter(input) {
    var table = document.getElementById(input.getAttribute("data-table"));
    if (!table) return;
    var words = input.value.toLowerCase().split(/\s+/).filter(Boolean);
    var chips = pressedChips(input.closest(".tools"));
    var narrowed = words.length > 0 || chips.length > 0;
    var shown = 0, total = 0;
    Array.prototype.forEach.call(table.tBodies, function (tbody) {
      var group = (tbody.getAttribute("data-class") || "").toLowerCase();
      var rows = rowsOf(tbody), visible = 0;
      rows.forEach(function (row) {
        var text = group + " " + row.textContent.toLowerCase();
        var match = words.every(function (word) { return text.indexOf(word) >= 0; }) &&
          chips.every(function (name) { return row.classList.contains(name); });
        row.hidden = !match;
        if (match) visible += 1;
      });
      tbody.hidden = rows.length > 0 && visible === 0;
      var count = tbody.querySelector(".group-count");
      if (count) {
        count.textContent = narrowed ? visible + " of " + rows.length : String(rows.length);
      }
      shown += visible;
      total += rows.length;
    });
    var status = input.closest(".tools").querySelector(".shown");
    if (status) status.textContent = narrowed ? shown + " of " + total + " shown" : "";
  }

  Array.prototype.forEach.call(document.querySelectorAll("table.sortable"), makeSortable);
  Array.prototype.forEach.call(document.querySelectorAll("input.filter"), function (input) {
    input.addEventListener("input", function () { applyFilter(input); });
    if (input.value) applyFilter(input);  // a value the browser kept from before
  });
  Array.prototype.forEach.call(document.querySelectorAll("button.chip"), function (chip) {
    var input = chip.closest(".tools").querySelector("input.filter");
    chip.addEventListener("click", function () {
      var pressed = chip.getAttribute("aria-pressed") === "true";
      chip.setAttribute("aria-pressed", pressed ? "false" : "true");
      if (input) applyFilter(input);
    });
  });
  Array.prototype.forEach.call(document.querySelectorAll(".tools[hidden]"), function (tools) {
    tools.hidden = false;
  });
})();
