// The browser build's figures on a phone's network and CPU, measured in headless chromium
// with its own throttling (figures, not checks):
//   node bench/web/measure.mjs [build-web] [--runs N]
// - bytes on the wire on a cold visit (as the page received them, compressed);
// - first frame and first accepted tap on 4G (9 Mbit/s, 60 ms), cold;
// - the same with the CPU slowed 4x, warm (the files already kept by the browser);
// - stalls (frames over 100 ms) after the first frame at CPU 4x, from the title into a run;
// - the wasm heap after a minute of the bot playing, at a phone's and a tablet's size;
// - an offline reload (the server gone): first frame.
// Each timing is the median of --runs visits (default 3). Needs playwright-core
// (npm ci --prefix tests/web) and chromium.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');
const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv.splice(i, 2)[1] : fallback;
};
const runs = Number(option('--runs', '3'));
const buildDir = argv[0] || 'build-web';

async function serve() {
  const proc = spawn('python3', [path.join(root, 'tools/web_serve.py'), buildDir, '--port', '0', '--quiet'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    proc.stdout.once('data', (d) => resolve(String(d).split('\n')[0].trim()));
    proc.once('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { proc, url };
}
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
         ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const tablet = { viewport: { width: 1366, height: 1024 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const fourG = { offline: false, latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (9e6 / 8) };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Frame times from the page's own clock, from its very start.
const recordFrames = () => {
  window.tuftonFrames = [];
  const tick = (t) => { window.tuftonFrames.push(t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
};

async function throttled(context, page, cpu) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', fourG);
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  return { cdp, bytes: () => bytes };
}

// One visit: the first frame, then taps on the title every 100 ms until one is taken (the
// main menu's Play button shows): both in ms from the start of the navigation.
async function visit(context, base, cpu) {
  const page = await context.newPage();
  await page.addInitScript(recordFrames);
  const net = await throttled(context, page, cpu);
  await page.goto(`${base}tufton.html?seed=3`, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 120000, polling: 20 });
  const firstFrame = await page.evaluate(() => performance.now());
  let tapped = null;
  for (let i = 0; i < 400 && tapped === null; i++) {
    const at = await page.evaluate(() => performance.now());
    await net.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ id: 1, x: 422, y: 200 }] });
    await net.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(100);
    const left = await page.evaluate(() => {
      const t = Module.tuftonScreenOf('/UI Root/PanelTitle');
      const m = Module.tuftonScreenOf('/UI Root/PanelMainMenu/Buttons/PlayButton');
      return (m && m.active) || (t && !t.active);
    });
    if (left) tapped = at;
  }
  await page.waitForTimeout(1500);  // the worker keeps the files
  const result = { firstFrame, firstTap: tapped, bytes: net.bytes() };
  await page.close();
  return result;
}

async function stalls(base) {
  // From a warm start at CPU 4x into the first rounds of a run the bot plays.
  const context = await browser.newContext(phone);
  await (await visit(context, base, 1));
  const page = await context.newPage();
  await page.addInitScript(recordFrames);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${base}tufton.html?seed=3&mode=challenge&autoplay`);
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 120000, polling: 20 });
  const from = await page.evaluate(() => performance.now());
  await page.waitForTimeout(20000);
  const gaps = await page.evaluate((t0) => {
    const f = window.tuftonFrames.filter((t) => t >= t0);
    return f.slice(1).map((t, i) => t - f[i]);
  }, from);
  await context.close();
  const long = gaps.filter((g) => g > 100).sort((a, b) => b - a);
  return { frames: gaps.length, over100: long.length, worst: Math.round(long[0] || Math.max(...gaps)),
           longest: long.slice(0, 5).map(Math.round), median: +median(gaps).toFixed(1) };
}

async function heap(base, device) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  await page.goto(`${base}tufton.html?seed=3&mode=challenge&autoplay`);
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 120000 });
  await page.waitForTimeout(60000);
  const mb = await page.evaluate(() => HEAP8.buffer.byteLength / (1 << 20));
  await context.close();
  return mb;
}

async function offline() {
  const own = await serve();
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${own.url}tufton.html?seed=3`);
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 120000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(3000);
  own.proc.kill();
  await new Promise((r) => own.proc.once('exit', r));
  const times = [];
  for (let i = 0; i < runs; i++) {
    await page.reload({ waitUntil: 'commit' });
    await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 120000, polling: 20 });
    times.push(await page.evaluate(() => performance.now()));
  }
  await context.close();
  return median(times);
}

const served = await serve();
const figures = {};
try {
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext(phone);  // nothing kept: a first visit
    cold.push(await visit(context, served.url, 1));
    warm.push(await visit(context, served.url, 4));  // the same browser again, its files kept
    await context.close();
  }
  figures.coldBytes = median(cold.map((v) => v.bytes));
  figures.cold4G = { firstFrameMs: Math.round(median(cold.map((v) => v.firstFrame))), firstTapMs: Math.round(median(cold.map((v) => v.firstTap))) };
  figures.warmCpu4x = { firstFrameMs: Math.round(median(warm.map((v) => v.firstFrame))), firstTapMs: Math.round(median(warm.map((v) => v.firstTap))),
                        bytes: median(warm.map((v) => v.bytes)) };
  figures.stallsCpu4x = await stalls(served.url);
  figures.heapMB = { phone: await heap(served.url, phone), tablet: await heap(served.url, tablet) };
  figures.offlineReloadFirstFrameMs = Math.round(await offline());
} finally {
  await browser.close();
  served.proc.kill();
}
console.log(JSON.stringify(figures, null, 2));
