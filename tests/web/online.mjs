// The browser build with the online games service: a seeded bot run in the page sends its
// score and replay through the page's fetch to a real server on 127.0.0.1 (PostgreSQL, the
// server and a verifier, started here by serve.sh), the verifier proves it, and the page,
// opened again with the device secret it kept in the browser's storage, shows the player's
// rank on the World board.
//   node tests/web/online.mjs [build-web] [--shots DIR]
import { spawn } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { check, checks, root, takeOption, until } from './harness.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => takeOption(argv, name, fallback);
const shots = option('--shots', 'build-web/test-shots');
const buildDir = argv[0] || 'build-web';
mkdirSync(shots, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const firstLine = (child, match) =>
  new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += String(d);
      const line = text.split('\n').find((l) => match.test(l));
      if (line) resolve(line.trim());
    });
    child.once('exit', (code) => reject(new Error(`${child.spawnargs[0]} stopped (${code}): ${text.trim()}`)));
  });
const portFree = (port) =>
  new Promise((resolve) => {
    const s = net.createServer().once('error', () => resolve(false));
    s.listen(port, '127.0.0.1', () => s.close(() => resolve(true)));
  });

// The page's own server, then the games service allowing the page's origin.
const pages = spawn('python3', [path.join(root, 'tools/web_serve.py'), buildDir, '--port', '0', '--quiet'], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const data = mkdtempSync(path.join(os.tmpdir(), 'tufton-online-web-'));
chmodSync(data, 0o755);  // PostgreSQL runs as its own user when the test runs as root
let service = null;
let browser = null;
try {
  const base = await firstLine(pages, /^http/);
  const origin = new URL(base).origin;
  // serve.sh puts PostgreSQL 1000 ports above the server's.
  let port = 0;
  for (let p = 20000 + Math.floor(Math.random() * 9000); !port; p = 20000 + Math.floor(Math.random() * 9000))
    if ((await portFree(p)) && (await portFree(p + 1000))) port = p;
  service = spawn(path.join(root, 'serve.sh'),
                  ['--port', String(port), '--data', path.join(data, 'service'), '--workers', '1', '--no-redis',
                   '--cors-origin', origin],
                  { cwd: root, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let serviceErr = '';
  service.stderr.on('data', (d) => { serviceErr += String(d); });
  const told = await firstLine(service, /--service /);
  const url = /--service (\S+)/.exec(told)[1];
  await until(async () => (await fetch(url + 'v1/health').catch(() => null))?.ok, 20000, 'the games server to answer');

  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
           ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const open = async (query, ready) => {
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
    await page.goto(`${base}tufton.html${query}`);
    await page.waitForFunction(ready, null, { timeout: 90000, polling: 50 });
    return { page, log };
  };
  const serviceQuery = '&service=' + encodeURIComponent(url);

  // A seeded bot run without a window: its score goes to the server with its replay.
  const run = await open(`?headless&trace&mode=challenge&autoplay&autoplay-rounds=1&seed=5&frames=4000${serviceQuery}`,
                         () => window.tuftonEnded !== undefined);
  const over = run.log.find((l) => l.includes('Game over: ')) || '';
  check(over !== '', 'the bot run in the page ends in game over', over);
  const secret = await run.page.evaluate(() => {
    for (const dir of ['/home/web_user/.local/share/tufton'])
      try { return FS.readFile(dir + '/device.secret', { encoding: 'utf8' }).trim(); } catch (e) { /* none */ }
    return '';
  });
  check(/^[0-9a-f]{64}$/.test(secret), 'the page made a device secret of 256 bits and kept it in its storage');
  check(!run.log.some((l) => l.includes(secret)), 'the secret is never logged');
  await run.page.close();

  // The verifier re-simulates the page's run and ranks it.
  const board = await until(async () => {
    const b = await (await fetch(url + 'v1/boards/challenge/all/top')).json();
    return b.total >= 1 ? b : null;
  }, 60000, 'the run to be verified and ranked');
  const score = board.entries[0].score;
  check(board.total === 1 && score > 0, 'the page\'s run is verified and on the World board', `${board.total} player, ${score}`);

  // The page again, signing in with the secret it kept: the World board shows its rank.
  const again = await open(`?service-screen=leaderboard${serviceQuery}`, () => window.tuftonReady === true);
  const rowPath = 'GamesServiceScreens/Leaderboards/Plate/YourBest/Name';
  const textOf = (p) => again.page.evaluate((p) => {
    const sp = stackSave();
    try { return UTF8ToString(_tufton_text_of(allocateUTF8OnStack(p))); } finally { stackRestore(sp); }
  }, p);
  let mine = '';
  try {
    mine = await until(async () => {
      const t = await textOf(rowPath);
      return t.startsWith('Your rank') ? t : null;
    }, 30000, 'the World board with the player\'s rank');
  } catch (e) {
    mine = (await textOf(rowPath)) || e.message;
  }
  const grouped = score.toLocaleString('en-US');
  check(mine === `Your rank of all time: #1 of 1 with ${grouped}`, 'the World board in the page shows the player\'s rank', mine);
  writeFileSync(path.join(shots, 'online-world.png'), await again.page.screenshot());
  check(!again.log.some((l) => l.includes(secret)), 'nor is it logged on the second visit');
  if (checks.failures) console.log(again.log.concat(run.log).filter((l) => /Online|games server|Outbox|pageerror/.test(l)).join('\n'),
                            serviceErr.trim());
} catch (e) {
  check(false, 'the online browser test ran to its end', e.message);
} finally {
  if (browser) await browser.close();
  pages.kill();
  if (service && service.exitCode === null) {
    const stopped = new Promise((r) => service.once('exit', r));
    process.kill(service.pid, 'SIGTERM');
    await Promise.race([stopped, sleep(20000)]);
  }
  rmSync(data, { recursive: true, force: true });
}
process.exit(checks.failures ? 1 : 0);
