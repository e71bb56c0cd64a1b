// Keeps the settings and the games records across visits in the browser. Their folders are
// mounted on IndexedDB before the program starts, and the program waits until what they held
// on the last visit is back; BrowserStorage::Flush (after every save) copies them out again.
// The log folder is not kept: it only matters during the visit, in the console.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  var home = (ENV && ENV.HOME) || '/home/web_user';
  var dirs = [home + '/.config/tufton', home + '/.local/share/tufton'];
  if (typeof IDBFS === 'undefined' || typeof indexedDB === 'undefined') {
    console.warn('BrowserStorage: no IndexedDB here; settings and scores last this visit only');
    return;
  }
  var storage = (Module.tuftonStorage = { busy: false, again: false, ready: false, flushes: 0 });
  storage.flush = function () {
    if (!storage.ready) return;  // nothing to copy over what is still loading
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    storage.again = false;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      storage.flushes++;
      if (err) console.warn('BrowserStorage: cannot keep the saved files in the browser: ' + err);
      if (storage.again) storage.flush();
    });
  };
  try {
    dirs.forEach(function (d) {
      FS.mkdirTree(d);
      FS.mount(IDBFS, {}, d);
    });
  } catch (e) {
    console.warn('BrowserStorage: cannot mount the saved folders (' + e + '); they last this visit only');
    return;
  }
  var countFiles = function (path) {
    var n = 0;
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = path + '/' + name;
      n += FS.isDir(FS.stat(p).mode) ? countFiles(p) : 1;
    });
    return n;
  };
  addRunDependency('tufton-storage');
  FS.syncfs(true, function (err) {
    // Unread files must not be overwritten by this visit's: after a failed read nothing is copied out.
    if (err) console.warn('BrowserStorage: cannot read the saved files (' + err + '); they last this visit only');
    else
      console.log('BrowserStorage: brought back ' +
                  dirs.reduce(function (n, d) { return n + countFiles(d); }, 0) + ' saved files');
    storage.ready = !err;
    removeRunDependency('tufton-storage');
  });
});
