// Keeps the settings and the games records across visits in the browser's IndexedDB. The
// program's files live in memory; before it starts, what its folders held on the last visit
// is copied back in, and BrowserStorage::Flush (after every save) copies the changed files
// out again. A write that fails or is aborted is tried again later with everything changed
// since; while saves are not being kept (no IndexedDB, storage blocked, writes failing) the
// page says so on screen. The log folder is not kept: it only matters during the visit.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  var home = (ENV && ENV.HOME) || '/home/web_user';
  var dirs = [home + '/.config/tufton', home + '/.local/share/tufton'];
  var DB_NAME = 'tufton-saves', STORE = 'files';
  // Long enough for a slow phone; a browser that never answers (some private modes) is
  // taken as storage blocked.
  var OPEN_WAIT_MS = 8000;
  var RETRY_FIRST_MS = 1000, RETRY_MAX_MS = 30000;

  var storage = (Module.tuftonStorage = {
    busy: false,      // a write is under way
    ready: false,     // the last visit's files are back and writes may start
    kept: true,       // false while saves are not reaching the browser's storage
    problem: '',      // why, in words, while kept is false
    writes: 0,        // writes completed
    failures: 0,      // writes failed or aborted, in a row
  });
  var db = null;
  var keptFiles = {};  // path -> bytes as last written to the store
  var again = false, retryTimer = 0;

  function notice(text) {
    var el = typeof document !== 'undefined' && document.getElementById('saves');
    if (!el) return;
    el.textContent = text;
    el.style.display = text ? 'block' : 'none';
  }
  function notKept(problem, retrying) {
    var first = storage.kept || storage.problem !== problem;
    storage.kept = false;
    storage.problem = problem;
    notice('Saves are not being kept: ' + problem + (retrying ? '. Trying again\u2026' : '. Progress lasts this visit only.'));
    if (first) console.warn('BrowserStorage: saves are not being kept: ' + problem);
  }
  function keptAgain() {
    if (storage.kept) return;
    storage.kept = true;
    storage.problem = '';
    notice('');
    console.log('BrowserStorage: saves are kept again');
  }
  function reason(err) {
    if (!err) return 'the browser gave no reason';
    if (err.name === 'QuotaExceededError') return 'the browser\u2019s storage for this page is full';
    return (err.name || 'error') + (err.message ? ' (' + err.message + ')' : '');
  }

  function walk(path, out) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = path + '/' + name;
      var st = FS.stat(p);
      if (FS.isDir(st.mode)) walk(p, out);
      else if (FS.isFile(st.mode)) out[p] = FS.readFile(p);
    });
    return out;
  }
  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function scheduleRetry() {
    if (retryTimer) return;
    var wait = Math.min(RETRY_MAX_MS, RETRY_FIRST_MS * Math.pow(2, Math.max(0, storage.failures - 1)));
    retryTimer = setTimeout(function () {
      retryTimer = 0;
      storage.flush();
    }, wait);
  }

  // Opens (or makes) the store; calls done(db) or done(null, problem). Each answer once.
  function open(done) {
    var answered = false;
    var answer = function (d, problem) {
      if (answered) {
        if (d) d.close();
        return;
      }
      answered = true;
      clearTimeout(timer);
      if (d) {
        // Another tab asking for a newer store, or the browser clearing the site's data:
        // this connection goes, and the next write opens a new one.
        d.onversionchange = function () { d.close(); if (db === d) db = null; };
        d.onclose = function () { if (db === d) db = null; };
      }
      done(d, problem);
    };
    var timer = setTimeout(function () { answer(null, 'the browser does not answer (storage blocked?)'); }, OPEN_WAIT_MS);
    var req;
    try {
      req = indexedDB.open(DB_NAME, 1);
    } catch (e) {
      answer(null, 'storage is blocked (' + reason(e) + ')');
      return;
    }
    req.onupgradeneeded = function () { req.result.createObjectStore(STORE); };
    req.onsuccess = function () { answer(req.result); };
    req.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); answer(null, 'storage is blocked (' + reason(req.error) + ')'); };
    req.onblocked = function () { answer(null, 'another tab of the game holds the storage'); };
  }

  function put(path, bytes) {
    var dir = path.substring(0, path.lastIndexOf('/'));
    FS.mkdirTree(dir);
    FS.writeFile(path, bytes);
  }

  // Copies every file of the folders that differs from what the store holds; files gone
  // from the folders go from the store too. Everything changed is in one transaction, so a
  // failed write leaves the last kept set whole.
  storage.flush = function () {
    if (!storage.ready) return;  // nothing to copy over what is still loading
    if (storage.busy) {
      again = true;
      return;
    }
    if (retryTimer) {
      clearTimeout(retryTimer);
      retryTimer = 0;
    }
    again = false;
    if (!db) {
      storage.busy = true;
      open(function (d, problem) {
        storage.busy = false;
        if (!d) {
          storage.failures++;
          notKept(problem, true);
          scheduleRetry();
          return;
        }
        db = d;
        storage.flush();
      });
      return;
    }
    var now = {};
    dirs.forEach(function (d) { walk(d, now); });
    var changed = Object.keys(now).filter(function (p) { return !same(now[p], keptFiles[p]); });
    var gone = Object.keys(keptFiles).filter(function (p) { return !(p in now); });
    if (!changed.length && !gone.length) {
      if (!storage.failures) keptAgain();
      return;
    }
    var tx;
    try {
      tx = db.transaction(STORE, 'readwrite');
      var files = tx.objectStore(STORE);
      changed.forEach(function (p) { files.put(now[p], p); });
      gone.forEach(function (p) { files.delete(p); });
    } catch (e) {
      // The connection closed under us: open a new one and go again.
      db = null;
      storage.failures++;
      notKept(reason(e), true);
      scheduleRetry();
      return;
    }
    storage.busy = true;
    var finished = false;
    var end = function (ok, err) {
      if (finished) return;
      finished = true;
      storage.busy = false;
      if (ok) {
        changed.forEach(function (p) { keptFiles[p] = now[p]; });
        gone.forEach(function (p) { delete keptFiles[p]; });
        storage.writes++;
        storage.failures = 0;
        keptAgain();
        if (again) storage.flush();
      } else {
        storage.failures++;
        notKept('the browser refused a save: ' + reason(err), true);
        scheduleRetry();
      }
    };
    tx.oncomplete = function () { end(true); };
    tx.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); end(false, tx.error || (e.target && e.target.error)); };
    tx.onabort = function () { end(false, tx.error || { name: 'AbortError', message: 'the save was aborted' }); };
  };

  try {
    dirs.forEach(function (d) { FS.mkdirTree(d); });
  } catch (e) {
    console.warn('BrowserStorage: cannot make the saved folders (' + e + ')');
    return;
  }
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    notKept('this browser has no storage for pages (IndexedDB)', false);
    return;
  }

  addRunDependency('tufton-storage');
  var start = function (ok) {
    storage.ready = ok;
    removeRunDependency('tufton-storage');
  };
  open(function (d, problem) {
    if (!d) {
      // Unread files must not be overwritten by this visit's: nothing is written until a
      // later visit reads them.
      notKept(problem, false);
      start(false);
      return;
    }
    db = d;
    var tx, files = {};
    try {
      tx = db.transaction(STORE, 'readonly');
      var cursor = tx.objectStore(STORE).openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        files[c.key] = c.value;
        c.continue();
      };
    } catch (e) {
      notKept('cannot read the saved files (' + reason(e) + ')', false);
      start(false);
      return;
    }
    tx.oncomplete = function () {
      if (Object.keys(files).length) bringBack(files, false);
      else fromEarlierStores(function (earlier) { bringBack(earlier, true); });
    };
    tx.onabort = tx.onerror = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      if (storage.ready || tx.done) return;
      tx.done = true;
      notKept('cannot read the saved files (' + reason(tx.error) + ')', false);
      start(false);
    };
    function bringBack(files, earlier) {
      var n = 0;
      Object.keys(files).forEach(function (p) {
        var bytes = files[p] instanceof Uint8Array ? files[p] : new Uint8Array(files[p]);
        try {
          put(p, bytes);
          keptFiles[p] = bytes;
          n++;
        } catch (e) {
          console.warn('BrowserStorage: cannot bring back ' + p + ' (' + e + ')');
        }
      });
      console.log('BrowserStorage: brought back ' + n + ' saved files' + (earlier && n ? ' from the earlier storage' : ''));
      start(true);
      if (earlier && n) {
        keptFiles = {};  // not yet in our own store: copied over now
        storage.flush();
      }
    }
  });

  // Earlier builds kept each folder in a database of its own (named after the folder, the
  // files under their paths in "FILE_DATA"). Their files come over once, when our own
  // store is still empty; the old databases are left as they are.
  function fromEarlierStores(done) {
    var found = {}, left = dirs.length;
    var one = function () { if (--left === 0) done(found); };
    dirs.forEach(function (dir) {
      var req;
      try {
        req = indexedDB.open(dir);
      } catch (e) {
        one();
        return;
      }
      var made = false;
      // Opening a name that does not exist would make it: that is undone at once.
      req.onupgradeneeded = function () { made = true; req.transaction.abort(); };
      req.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); one(); };
      req.onblocked = function () { one(); };
      req.onsuccess = function () {
        var old = req.result;
        if (made || !old.objectStoreNames.contains('FILE_DATA')) {
          old.close();
          one();
          return;
        }
        try {
          var rtx = old.transaction('FILE_DATA', 'readonly');
          var cur = rtx.objectStore('FILE_DATA').openCursor();
          cur.onsuccess = function () {
            var c = cur.result;
            if (!c) return;
            var v = c.value;
            if (v && v.contents && typeof c.key === 'string' && c.key.indexOf(dir + '/') === 0) found[c.key] = v.contents;
            c.continue();
          };
          rtx.oncomplete = function () { old.close(); one(); };
          rtx.onabort = function () { old.close(); one(); };
        } catch (e) {
          old.close();
          one();
        }
      };
    });
  }
});
