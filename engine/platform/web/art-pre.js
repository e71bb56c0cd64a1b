// The art ships as its SVG sources (a few kilobytes each, where pictures would be
// megabytes), and the page's own SVG renderer draws them: every picture is decoded here
// before the program starts, so ArtRaster can draw one at once when the game first wants
// it, at the device's own scale. Decoded, a picture is its shapes, not its pixels.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  if (typeof Image === 'undefined' || typeof Blob === 'undefined') return;
  // The game's files reach the file system in a later step of the same start: look once
  // this one is over.
  addRunDependency('tufton-art');
  Promise.resolve().then(tuftonDecodeArt);
});
function tuftonDecodeArt() {
  var dir = '/assets/art';
  var names;
  try {
    names = FS.readdir(dir).filter(function (n) { return /\.svg$/.test(n); });
  } catch (e) {
    names = [];  // no art folder: nothing to draw
  }
  var art = (Module.tuftonArt = { images: new Map(), failed: [] });
  if (!names.length) {
    removeRunDependency('tufton-art');
    return;
  }
  var left = names.length;
  var one = function () {
    if (--left === 0) {
      if (art.failed.length) console.warn('ArtRaster: the page cannot decode ' + art.failed.join(', '));
      removeRunDependency('tufton-art');
    }
  };
  names.forEach(function (name) {
    var text = FS.readFile(dir + '/' + name, { encoding: 'utf8' });
    var url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
    var img = new Image();
    img.src = url;
    (img.decode ? img.decode() : new Promise(function (ok, fail) { img.onload = ok; img.onerror = fail; }))
      .then(function () { art.images.set(text, img); }, function () { art.failed.push(name); })
      .then(function () { URL.revokeObjectURL(url); one(); });
  });
}
