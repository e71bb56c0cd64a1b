// The browser build as a web app, in headless chromium on a phone-sized touch screen: saves
// that survive a refused write, the page with no storage at all, the files as they come over
// the wire, installing, playing offline, and a download that fails.
//   node tests/web/webapp.mjs [build-web] [--only saves,nostorage,earlier,wire,install,offline,dropped,
//                                     hidden,insets,fullscreen,font,art] [--shots DIR]
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { check, checks, openGamePage, phone, serve, takeOption, until } from './harness.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => takeOption(argv, name, fallback);
const shots = option('--shots', 'build-web/test-shots');
const only = option('--only', '');
const want = (part) => !only || only.split(',').includes(part);
const buildDir = argv[0] || 'build-web';
mkdirSync(shots, { recursive: true });


const server = await serve(buildDir);
const base = server.url;

const launchOptions = {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [
    '--enable-unsafe-swiftshader', // WebGL without a GPU
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    '--autoplay-policy=no-user-gesture-required',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
  ],
};
const browser = await chromium.launch(launchOptions);

const openPage = (context, query, ready) => openGamePage(context, base, query, ready);
const shownText = (page, id) => page.evaluate((i) => {
  const el = document.getElementById(i);
  return el && getComputedStyle(el).display !== 'none' ? el.innerText : '';
}, id);

async function savesSurviveARefusedWrite() {
  // The browser's own IndexedDB aborts one write; the page says saves are not kept, tries
  // again, and the saves after it are there on the next visit.
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    window.tuftonAbortWrites = 0;
    const real = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
      const tx = real.call(this, names, mode, ...rest);
      if (mode === 'readwrite' && window.tuftonAbortWrites > 0) {
        window.tuftonAbortWrites--;
        queueMicrotask(() => tx.abort());  // after the writes are asked for, before they commit
      }
      return tx;
    };
  });
  const { page } = await openPage(context, '?seed=3');
  const probe = '/home/web_user/.config/tufton/probe.txt';
  const save = (text, abort) => page.evaluate(([p, t, a]) => {
    window.tuftonAbortWrites = a;
    FS.writeFile(p, t);
    Module.tuftonStorage.flush();
  }, [probe, text, abort]);
  const state = () => page.evaluate(() => ({ ...Module.tuftonStorage }));
  await save('first', 1);
  await until(async () => !(await state()).kept, 5000, 'the aborted save to be noticed');
  const notice = await shownText(page, 'saves');
  check(/not being kept/i.test(notice), 'an aborted save says on screen that saves are not kept', notice);
  await until(async () => (await state()).kept, 30000, 'the save to be tried again');
  await save('second', 0);
  await until(async () => { const s = await state(); return s.kept && !s.busy && s.writes >= 2; }, 30000, 'the later save');
  check(!(await shownText(page, 'saves')), 'once saves are kept again the notice goes');
  await page.reload();
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  const after = await page.evaluate((p) => { try { return FS.readFile(p, { encoding: 'utf8' }); } catch (e) { return '(missing)'; } }, probe);
  check(after === 'second', 'after a write aborted once, the later save is there on the next visit', after);
  await context.close();
}

async function noStorage() {
  // Without storage the game still plays, and says its saves last this visit only.
  for (const [what, script] of [
    ['no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); }],
    ['storage blocked', () => { IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); }; }],
  ]) {
    const context = await browser.newContext(phone);
    await context.addInitScript(script);
    const { page } = await openPage(context, '?seed=3');
    const text = await shownText(page, 'saves');
    check(/not being kept.*this visit only/i.test(text), `${what}: the game starts and says its saves last this visit only`, text);
    await context.close();
  }
}

async function earlierSavesComeOver() {
  // A visit before this storage kept each folder in a database of its own: the files come
  // over to ours on the first visit and are kept from then on.
  const context = await browser.newContext(phone);
  const seeded = await context.newPage();
  await seeded.goto(`${base}tufton.html?headless&frames=1`);
  await seeded.evaluate(() => new Promise((done, fail) => {
    const dir = '/home/web_user/.config/tufton';
    const req = indexedDB.open(dir, 21);
    req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA');
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode('kept before') },
                                       dir + '/earlier.txt');
      tx.oncomplete = () => { req.result.close(); done(); };
      tx.onabort = () => fail(tx.error);
    };
  }));
  await seeded.close();
  const { page, log } = await openPage(context, '?seed=3');
  const read = () => page.evaluate(() => { try { return FS.readFile('/home/web_user/.config/tufton/earlier.txt', { encoding: 'utf8' }); } catch (e) { return '(missing)'; } });
  check((await read()) === 'kept before', 'files kept by the earlier storage come back', log.find((l) => l.includes('brought back')));
  await until(() => page.evaluate(() => Module.tuftonStorage.writes > 0 && !Module.tuftonStorage.busy), 30000, 'the copy to our store');
  await page.reload();
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  check((await read()) === 'kept before', 'and stay in our own storage');
  await context.close();
}

// Fingers through the DevTools protocol (on the page's own session where it has one: a new
// session drops the emulation an earlier one set up).
async function tapper(page, session) {
  const cdp = session || await page.context().newCDPSession(page);
  return async (p) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ id: 1, x: p.x, y: p.y }] });
    await page.waitForTimeout(60);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
}
// The title takes a tap and the main menu's Play button shows: the game is playing.
async function reachesTheMenu(page, session) {
  const tap = await tapper(page, session);
  await until(async () => {
    if ((await page.evaluate(() => Module.tuftonScreenOf('/UI Root/PanelMainMenu/Buttons/PlayButton')))?.active) return true;
    await tap({ x: phone.viewport.width / 2, y: phone.viewport.height / 2 });
    await page.waitForTimeout(500);
    return false;
  }, 30000, 'the main menu');
  return true;
}

async function filesOnTheWire() {
  // The program's files come compressed, under hashed names the browser may keep for good;
  // the page itself is asked for again each time.
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const seen = {};
  page.on('response', async (r) => {
    const name = new URL(r.url()).pathname.split('/').pop();
    seen[name.replace(/\.[0-9a-f]{12}\./, '.#.')] = await r.allHeaders();
  });
  await page.goto(`${base}tufton.html?seed=3`);
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  for (const [file, coding, cache] of [
    ['tufton.#.wasm', 'br', /immutable/],
    ['tufton.#.data', 'br', /immutable/],
    ['tufton.#.js', 'br', /immutable/],
    ['tufton.html', 'br', /no-cache/],
  ]) {
    const h = seen[file] || {};
    check(h['content-encoding'] === coding && cache.test(h['cache-control'] || ''), `${file} comes as ${coding}, cached ${cache.source}`,
          `content-encoding ${h['content-encoding']}, cache-control ${h['cache-control']}`);
  }
  await context.close();
}

async function installable() {
  // Chromium's own verdict on the manifest and the worker: nothing stands in the way of
  // installing (which a private window never allows: this one keeps a profile), and the
  // installed game opens as an app of its own.
  const profile = mkdtempSync(path.join(tmpdir(), 'tufton-install-'));
  const context = await chromium.launchPersistentContext(profile, { ...launchOptions, ...phone });
  const { page } = await openPage(context, '?seed=3');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0 && /manifest\.webmanifest$/.test(manifest.url), 'the manifest reads without errors',
        JSON.stringify(manifest.errors));
  const m = JSON.parse(manifest.data);
  check(m.display === 'fullscreen' && m.orientation === 'landscape' && /^#/.test(m.theme_color),
        'it asks for full screen, landscape and a theme colour', `${m.display}, ${m.orientation}, ${m.theme_color}`);
  const icons = await page.evaluate(async (list) => Promise.all(list.map(async (i) => {
    const img = new Image();
    img.src = i.src;
    await img.decode();
    return `${i.purpose} ${i.sizes} drawn ${img.naturalWidth}x${img.naturalHeight}`;
  })), m.icons);
  check(icons.every((t) => { const [, sizes, , wh] = t.split(' '); return sizes === wh; }) && icons.some((t) => t.startsWith('maskable')),
        'its icons are drawn at the sizes it names, a maskable one among them', icons.join('; '));
  let errors = [];
  await until(async () => {
    errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
    return errors.length === 0;
  }, 15000, 'chromium to find the page installable').catch(() => {});
  check(errors.length === 0, 'chromium finds the page installable', JSON.stringify(errors));
  const manifestId = new URL(m.id, manifest.url).href;
  await cdp.send('PWA.install', { manifestId, installUrlOrBundleUrl: `${base}tufton.html` });
  await cdp.send('PWA.launch', { manifestId });
  let app = null;
  await until(async () => (app = context.pages().find((p) => p !== page && p.url().startsWith(base))), 15000, 'the installed game to open');
  await app.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  // (Headless chromium draws no app window of its own: the installed game opens at its start
  // address in a plain one.)
  check(app.url() === new URL(m.start_url, manifest.url).href, 'once installed, the game opens at its start address and starts', app.url());
  await app.waitForTimeout(2500);  // the title slides in
  await app.screenshot({ path: path.join(shots, 'web-installed.png') });
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}

async function playsOffline() {
  // The first visit leaves the worker holding every file; with the server gone the page
  // reloads and plays.
  const own = await serve(buildDir);
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${own.url}tufton.html?seed=3`);
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(() => page.evaluate(async () => {
    const names = await caches.keys();
    for (const n of names) if ((await (await caches.open(n)).keys()).some((r) => /\.wasm$/.test(r.url))) return true;
    return false;
  }), 20000, 'the worker to keep the files');
  own.proc.kill();
  await new Promise((r) => own.proc.once('exit', r));
  const gone = await page.evaluate((u) => fetch(u + 'no-such-file', { cache: 'no-store' }).then(() => 'answered', () => 'gone'), own.url);
  check(gone === 'gone', 'the server is really gone', gone);
  await page.reload();
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  check(await reachesTheMenu(page), 'offline, the page reloads and plays to the main menu');
  await page.screenshot({ path: path.join(shots, 'web-offline.png') });
  // The bare folder's address opens it offline too.
  await page.goto(own.url + '?seed=3');
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  check(true, 'and so does the bare address');
  await context.close();
}

async function droppedDownload() {
  // The connection drops while the data downloads: the page says which file and offers to
  // try again, and trying again plays.
  const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
  const page = await context.newPage();
  let dropped = 0;
  await page.route(/\.data$/, (route) => (dropped++ === 0 ? route.abort('connectionreset') : route.continue()));
  await page.goto(`${base}tufton.html?seed=3`);
  await until(async () => !!(await shownText(page, 'failed')), 20000, 'the failed download to be told');
  const told = await shownText(page, 'failed');
  check(/could not download tufton\.[0-9a-f]+\.data/i.test(told) && /try again/i.test(told),
        'a dropped download names the file and offers to try again', told);
  await page.screenshot({ path: path.join(shots, 'web-download-failed.png') });
  await page.tap('#retry');
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  check(dropped === 2 && !(await shownText(page, 'failed')), 'trying again downloads it and the game starts', `${dropped} requests for the data`);
  await context.close();
}

async function quietWhenHidden() {
  // Headless chromium keeps every page visible, so the page is told it is hidden as a
  // browser tells it (its visibility state and the event); the sound it stops is real.
  const context = await browser.newContext(phone);
  const { page, log } = await openPage(context, '?seed=3');
  const tap = await tapper(page);
  await tap({ x: 20, y: 200 });
  const state = () => page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state).join(','));
  await until(async () => (await state()) === 'running', 30000, 'the sound to start');
  const turn = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await turn(true);
  await until(async () => (await state()) === 'suspended', 5000, 'the sound to be suspended').catch(() => {});
  check((await state()) === 'suspended', 'a hidden page suspends its audio context', await state());
  await tap({ x: 20, y: 200 });  // a touch while hidden (a notification's) must not wake it
  await page.waitForTimeout(300);
  check((await state()) === 'suspended', 'and a touch while hidden leaves it suspended', await state());
  await turn(false);
  await until(async () => (await state()) === 'running', 5000, 'the sound to come back').catch(() => {});
  check((await state()) === 'running' && log.some((l) => l.includes('Page: shown again')), 'shown again, the sound resumes', await state());
  await context.close();
}

// Every control's touch area against a rectangle of the page.
const overlapping = (controls, r, clear = 0) => controls.filter((c) =>
  c.left < r.right + clear && c.right > r.left - clear && c.top < r.bottom + clear && c.bottom > r.top - clear);

async function safeArea() {
  // A phone with a notch at the left and the home indicator at the bottom: the game's
  // picture and every control keep out of them, and a tap still lands where it is aimed.
  const insets = { top: 0, left: 47, right: 47, bottom: 21 };
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await page.goto(`${base}tufton.html?seed=3`);
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  const safe = { left: insets.left, top: insets.top, right: phone.viewport.width - insets.right, bottom: phone.viewport.height - insets.bottom };
  const canvas = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; });
  check(['left', 'top', 'right', 'bottom'].every((k) => Math.abs(canvas[k] - safe[k]) < 1), 'the game is drawn inside the safe area',
        `${JSON.stringify(canvas)} for ${JSON.stringify(safe)}`);
  await reachesTheMenu(page, cdp);
  await page.waitForTimeout(1500);  // the menu slides in
  const controls = await page.evaluate(() => Module.tuftonControls());
  const outside = controls.filter((c) => c.left < safe.left - 0.5 || c.right > safe.right + 0.5 || c.top < safe.top - 0.5 || c.bottom > safe.bottom + 0.5);
  check(controls.length > 0 && outside.length === 0, 'no control of the main menu reaches into the notch or the home indicator',
        JSON.stringify(outside));
  // The Play button takes a tap at its place on the page.
  const play = await page.evaluate(() => Module.tuftonScreenOf('/UI Root/PanelMainMenu/Buttons/PlayButton'));
  const tap = await tapper(page, cdp);
  await until(async () => {
    await tap(play);
    await page.waitForTimeout(400);
    return (await page.evaluate(() => Module.tuftonScreenOf('/UI Root/PanelChallengeOptions/ChallengeTile/Swatch')))?.active;
  }, 15000, 'a tap on Play to open the difficulty picker');
  check(true, 'a tap inside the safe area lands on the button under the finger');
  await page.screenshot({ path: path.join(shots, 'web-safe-area.png') });
  await context.close();
}

async function fullscreenButtonKeepsClear() {
  // The page's full-screen button never lies on a control of the game, on each screen a
  // player meets before playing, held either way, on a phone and a tablet.
  for (const [what, viewport, mobile] of [
    ['a phone held sideways', { width: 844, height: 390 }, true],
    ['a tablet held upright', { width: 1024, height: 1366 }, true],
    ['a tablet held sideways', { width: 1366, height: 1024 }, true],
    ['a desktop window', { width: 1280, height: 720 }, false],
  ]) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: 1, isMobile: mobile, hasTouch: true });
    const { page } = await openPage(context, '?seed=3');
    const button = () => page.evaluate(() => {
      const b = document.getElementById('fullscreen');
      const r = b.getBoundingClientRect();
      return { shown: getComputedStyle(b).visibility === 'visible' && getComputedStyle(b).display !== 'none',
               left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
    const tap = await tapper(page);
    const screens = [];
    const look = async (name) => {
      await page.waitForTimeout(1200);  // panels slide in; the button follows within a quarter second
      const b = await button();
      // (A "tap anywhere" area over most of the screen is no button.)
      const area = viewport.width * viewport.height;
      const buttons = (await page.evaluate(() => Module.tuftonControls())).filter((c) => (c.right - c.left) * (c.bottom - c.top) < 0.6 * area);
      const hit = b.shown ? overlapping(buttons, b) : [];
      screens.push(`${name}: ${b.shown ? `at ${Math.round(b.left)},${Math.round(b.top)}` : 'hidden'}${hit.length ? ' ON A CONTROL' : ''}`);
      return hit.length === 0;
    };
    await page.waitForTimeout(1500);  // the title's own wait
    let clear = await look('title');
    await until(async () => {
      if ((await page.evaluate(() => Module.tuftonScreenOf('/UI Root/PanelMainMenu/Buttons/PlayButton')))?.active) return true;
      await tap({ x: viewport.width / 2, y: viewport.height / 2 });
      await page.waitForTimeout(500);
      return false;
    }, 30000, 'the main menu');
    clear = (await look('main menu')) && clear;
    const play = await page.evaluate(() => Module.tuftonScreenOf('/UI Root/PanelMainMenu/Buttons/PlayButton'));
    await until(async () => {
      await tap(play);
      await page.waitForTimeout(400);
      return (await page.evaluate(() => Module.tuftonScreenOf('/UI Root/PanelChallengeOptions/ChallengeTile/Swatch')))?.active;
    }, 15000, 'the difficulty picker');
    clear = (await look('difficulty picker')) && clear;
    check(clear, `${what}: the full-screen button lies on no control`, screens.join('; '));
    await context.close();
  }
}

async function wholeFontOnlyWhenNeeded() {
  // The page's fonts hold the letters of the game's own texts; a name with a letter beyond
  // them (here on the local board) fetches the whole font, and a visit without one never does.
  const fontRequests = (page) => { const seen = []; page.on('request', (r) => { if (/\.ttf$/.test(r.url())) seen.push(r.url()); }); return seen; };
  for (const [what, player, fetches] of [
    ['a board of plain names', 'Tufton', false],
    ['a name with letters beyond the game\'s own', 'Łukasz Ğ', true],
  ]) {
    const context = await browser.newContext(phone);
    await context.addInitScript((name) => {
      const dir = '/home/web_user/.local/share/tufton';
      const records = { version: 1, boards: { 'tufton.leaderboard.challenge': [{ player: name, score: 5000, submittedAt: 1 }] }, achievements: [] };
      window.tuftonPreRun = [() => { FS.mkdirTree(dir); FS.writeFile(dir + '/games.json', JSON.stringify(records)); }];
    }, player);
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    const seen = fontRequests(page);
    await page.goto(`${base}tufton.html?seed=3&service-screen=leaderboard`);
    await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
    await page.waitForTimeout(2500);
    const fetched = log.some((l) => l.includes('Font: fetched the whole font'));
    check(fetched === fetches && (seen.length > 0) === fetches, `${what}: the whole font is ${fetches ? '' : 'not '}fetched`,
          `${seen.length} font requests; ${log.find((l) => l.startsWith('Font:')) || 'no font line'}`);
    if (fetches) await page.screenshot({ path: path.join(shots, 'web-whole-font.png') });
    await context.close();
  }
}

async function artAsTheBrowserDrawsIt() {
  // Our own SVG renderer draws every picture of the art as the browser's own SVG renderer
  // does (a mean difference of a few levels in 255: edges and gradient steps), at the size
  // the picture's file states.
  const context = await browser.newContext(phone);
  const { page } = await openPage(context, '?seed=3');
  const result = await page.evaluate(async () => {
    const names = FS.readdir('/assets/art').filter((n) => n.endsWith('.svg'));
    const out = [];
    for (const name of names) {
      const text = FS.readFile('/assets/art/' + name, { encoding: 'utf8' });
      const size = tuftonSvg.size(text);
      if (!size) { out.push([name, 999]); continue; }
      const w = Math.ceil(size.width), h = Math.ceil(size.height);
      const ours = new OffscreenCanvas(w, h).getContext('2d');
      tuftonSvg.draw(ours, text, 1, 1);
      const img = new Image();
      img.src = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
      await img.decode();
      const theirs = new OffscreenCanvas(w, h).getContext('2d');
      theirs.drawImage(img, 0, 0, w, h);
      const a = ours.getImageData(0, 0, w, h).data, b = theirs.getImageData(0, 0, w, h).data;
      let diff = 0;
      for (let i = 0; i < a.length; i++) diff += Math.abs(a[i] - b[i]);
      out.push([name, diff / a.length]);
    }
    out.sort((x, y) => y[1] - x[1]);
    return { pictures: out.length, worst: out.slice(0, 3).map(([n, d]) => `${n} ${d.toFixed(2)}`) };
  });
  check(result.pictures > 0 && !result.worst.some((t) => Number(t.split(' ')[1]) > 8),
        `our renderer draws all ${result.pictures} pictures as the browser does`, `worst: ${result.worst.join(', ')}`);
  await context.close();
}

try {
  if (want('art')) await artAsTheBrowserDrawsIt();
  if (want('font')) await wholeFontOnlyWhenNeeded();
  if (want('hidden')) await quietWhenHidden();
  if (want('insets')) await safeArea();
  if (want('fullscreen')) await fullscreenButtonKeepsClear();
  if (want('wire')) await filesOnTheWire();
  if (want('install')) await installable();
  if (want('offline')) await playsOffline();
  if (want('dropped')) await droppedDownload();
  if (want('earlier')) await earlierSavesComeOver();
  if (want('saves')) await savesSurviveARefusedWrite();
  if (want('nostorage')) await noStorage();
} catch (e) {
  check(false, 'the web app test ran to its end', e.stack || e.message);
} finally {
  await browser.close();
  server.proc.kill();
}
process.exit(checks.failures ? 1 : 0);
