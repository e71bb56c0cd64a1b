// The browser build as a web app, in headless chromium on a phone-sized touch screen: saves
// that survive a refused write, the page with no storage at all, and more below.
//   node tests/web/webapp.mjs [build-web] [--only saves,...] [--shots DIR]
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv.splice(i, 2)[1] : fallback;
};
const shots = option('--shots', 'build-web/test-shots');
const only = option('--only', '');
const want = (part) => !only || only.split(',').includes(part);
const buildDir = argv[0] || 'build-web';
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
mkdirSync(shots, { recursive: true });

let failures = 0;
const check = (ok, what, detail = '') => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
};

// Our own server, on any free port; its first line is the address.
async function serve(dir, extra = []) {
  const proc = spawn('python3', [path.join(root, 'tools/web_serve.py'), dir, '--port', '0', '--quiet', ...extra], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    proc.stdout.once('data', (d) => resolve(String(d).split('\n')[0].trim()));
    proc.once('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { proc, url };
}
const server = await serve(buildDir);
const base = server.url;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [
    '--enable-unsafe-swiftshader', // WebGL without a GPU
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    '--autoplay-policy=no-user-gesture-required',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
  ],
});
// A phone held sideways.
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function openPage(context, query, ready = () => window.tuftonReady === true) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  await page.goto(`${base}tufton.html${query}`);
  await page.waitForFunction(ready, null, { timeout: 60000, polling: 50 });
  return { page, log };
}
async function until(fn, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await fn()) return true;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`gave up waiting for ${what}`);
}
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
  await until(async () => (await state()).kept, 10000, 'the save to be tried again');
  await save('second', 0);
  await until(async () => { const s = await state(); return s.kept && !s.busy && s.writes >= 2; }, 10000, 'the later save');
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
  await until(() => page.evaluate(() => Module.tuftonStorage.writes > 0 && !Module.tuftonStorage.busy), 10000, 'the copy to our store');
  await page.reload();
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  check((await read()) === 'kept before', 'and stay in our own storage');
  await context.close();
}

try {
  if (want('earlier')) await earlierSavesComeOver();
  if (want('saves')) await savesSurviveARefusedWrite();
  if (want('nostorage')) await noStorage();
} catch (e) {
  check(false, 'the web app test ran to its end', e.stack || e.message);
} finally {
  await browser.close();
  server.proc.kill();
}
process.exit(failures ? 1 : 0);
