// Module.tuftonScreenOf("/UI Root/PanelPlay/SheepButton", "/UI Root/UICamera") tells where a
// scene object shows on the page: {x, y} in CSS pixels from the page's top left, whether it
// is active, and for a label its letters' size in CSS pixels (else -1); null when there is
// no such object. The browser test taps through it and measures text with it.
Module.tuftonScreenOf = function (objectPath, cameraPath) {
  var sp = stackSave();
  try {
    var at = _tufton_screen_of(allocateUTF8OnStack(objectPath), allocateUTF8OnStack(cameraPath || '/UI Root/UICamera')) >> 2;
    var v = HEAPF32.subarray(at, at + 6);
    if (v[4] < 0) return null;
    var rect = Module.canvas.getBoundingClientRect();
    // The engine's screen is the canvas's drawing buffer, y up.
    return { x: rect.left + (v[0] * rect.width) / v[2], y: rect.top + ((v[3] - v[1]) * rect.height) / v[3], active: v[4] > 0,
             textPx: v[5] < 0 ? -1 : (v[5] * rect.height) / v[3] };
  } finally {
    stackRestore(sp);
  }
};

// Module.tuftonControls() lists where every control that takes a touch shows on the page:
// [{left, top, right, bottom}] in CSS pixels from the page's top left.
Module.tuftonControls = function (cameraPath) {
  var sp = stackSave();
  try {
    var at = _tufton_controls(allocateUTF8OnStack(cameraPath || '/UI Root/UICamera')) >> 2;
    var n = HEAPF32[at];
    if (!(n >= 0)) return [];
    var w = HEAPF32[at + 1], h = HEAPF32[at + 2];
    var rect = Module.canvas.getBoundingClientRect();
    var out = [];
    for (var i = 0; i < n; ++i) {
      var v = HEAPF32.subarray(at + 3 + 4 * i, at + 7 + 4 * i);
      out.push({ left: rect.left + (v[0] * rect.width) / w, right: rect.left + (v[2] * rect.width) / w,
                 top: rect.top + ((h - v[3]) * rect.height) / h, bottom: rect.top + ((h - v[1]) * rect.height) / h });
    }
    return out;
  } finally {
    stackRestore(sp);
  }
};
