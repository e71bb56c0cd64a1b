// Module.tuftonScreenOf("/UI Root/PanelPlay/SheepButton", "/UI Root/UICamera") tells where a
// scene object shows on the page: {x, y} in CSS pixels from the page's top left, and whether
// it is active; null when there is no such object. The browser test taps through it.
Module.tuftonScreenOf = function (objectPath, cameraPath) {
  var sp = stackSave();
  try {
    var at = _tufton_screen_of(allocateUTF8OnStack(objectPath), allocateUTF8OnStack(cameraPath || '/UI Root/UICamera')) >> 2;
    var v = HEAPF32.subarray(at, at + 5);
    if (v[4] < 0) return null;
    var rect = Module.canvas.getBoundingClientRect();
    // The engine's screen is the canvas's drawing buffer, y up.
    return { x: rect.left + (v[0] * rect.width) / v[2], y: rect.top + ((v[3] - v[1]) * rect.height) / v[3], active: v[4] > 0 };
  } finally {
    stackRestore(sp);
  }
};
