// The art ships as its SVG sources (a few kilobytes each, where pictures would be
// megabytes), and the page's own SVG renderer draws them: every picture is decoded before
// the program starts, so ArtRaster can draw one at once when the game first wants it, at
// the device's own scale. Decoded, a picture is its shapes, not its pixels.
// The page's loader fetches the art as one file and starts decoding it as soon as it is
// there (window.tuftonArtBundle); here its files go into /assets/art for the program, and
// the start waits for whatever is still decoding. Art packed with the program instead is
// decoded here.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  if (typeof Image === 'undefined' || typeof Blob === 'undefined') return;
  var dir = '/assets/art';
  var bundle = typeof window !== 'undefined' && window.tuftonArtBundle;
  if (bundle) {
    FS.mkdirTree(dir);
    Object.keys(bundle.texts).forEach(function (name) { FS.writeFile(dir + '/' + name, bundle.texts[name]); });
    window.tuftonArtBundle = null;
    waitFor(bundle);
    return;
  }
  // Packed files reach the file system in a later step of the same start: look once this
  // one is over.
  addRunDependency('tufton-art');
  Promise.resolve().then(function () {
    var texts = {};
    try {
      FS.readdir(dir).forEach(function (n) {
        if (/\.svg$/.test(n)) texts[n] = FS.readFile(dir + '/' + n, { encoding: 'utf8' });
      });
    } catch (e) {
      // no art folder: nothing to draw
    }
    waitFor(tuftonDecodeArt(texts));
    removeRunDependency('tufton-art');
  });

  function waitFor(b) {
    Module.tuftonArt = b;
    addRunDependency('tufton-art-decoded');
    b.ready.then(function () {
      if (b.failed.length) console.warn('ArtRaster: the page cannot decode ' + b.failed.join(', '));
      removeRunDependency('tufton-art-decoded');
    });
  }
});
