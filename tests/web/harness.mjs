// What the browser tests share: their command line, their checks, waiting for the page,
// and our own static server.
import { spawn } from 'node:child_process';
import path from 'node:path';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

// Takes `name value` out of argv, or gives the fallback.
export function takeOption(argv, name, fallback) {
  const i = argv.indexOf(name);
  return i >= 0 ? argv.splice(i, 2)[1] : fallback;
}

// One line a check; the failures are counted for the exit status.
export const checks = { failures: 0 };
export function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) checks.failures++;
  return ok;
}

// Asks fn every 100 ms until it answers something true, which it gives back.
export async function until(fn, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const got = await fn();
    if (got) return got;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`gave up waiting for ${what}`);
}

// Our own server, on any free port; its first line is the address.
export async function serve(dir, extra = []) {
  const proc = spawn('python3', [path.join(root, 'tools/web_serve.py'), dir, '--port', '0', '--quiet', ...extra], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    proc.stdout.once('data', (d) => resolve(String(d).split('\n')[0].trim()));
    proc.once('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { proc, url };
}

// A phone held sideways.
export const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The game's page opened from `base`, its console kept, once `ready` holds in the page.
export async function openGamePage(context, base, query, ready = () => window.tuftonReady === true) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  const started = Date.now();
  await page.goto(`${base}tufton.html${query}`);
  await page.waitForFunction(ready, null, { timeout: 60000, polling: 50 });
  return { page, log, readyMs: Date.now() - started };
}
