// The browser build in headless chromium on a phone-sized touch screen, played with fingers:
// title, menu and difficulty to a Challenge run, two fingers holding a colour and a level,
// a tap on the sheep, and the game's own log (in the console) showing the beam and a death.
// Then the saved files come back after a reload, and a seeded bot run in the page reaches
// the same round and score as the same run on the desktop build.
//   node tests/web/play.mjs [build-web] [--shots DIR] [--native build/tufton] [--bot-frames N] [--bot-rounds N]
//                           [--measure]   also the page's frame time in a drawn bot run (figures only)
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { check, checks, openGamePage, phone, serve, takeOption, until } from './harness.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => takeOption(argv, name, fallback);
const shots = option('--shots', 'build-web/test-shots');
const native = option('--native', 'build/tufton');
const botFrames = Number(option('--bot-frames', '12000'));
const botRounds = Number(option('--bot-rounds', '3'));
const measure = argv.includes('--measure') && argv.splice(argv.indexOf('--measure'), 1);
const buildDir = argv[0] || 'build-web';
mkdirSync(shots, { recursive: true });

const figures = {};

const { proc: server, url: base } = await serve(buildDir);

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [
    '--enable-unsafe-swiftshader', // WebGL without a GPU
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    '--autoplay-policy=no-user-gesture-required',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
  ],
});

const openPage = (context, query, ready) => openGamePage(context, base, query, ready);
const seen = (log, text) => log.some((l) => l.includes(text));

// Distinct colours and spread of a screenshot, measured in the page from the PNG itself.
async function notFlat(page, png, name) {
  writeFileSync(path.join(shots, name), png);
  const stats = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
      const y = 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
      sum += y;
      sum2 += y * y;
      n++;
    }
    return { colours: colours.size, spread: Math.sqrt(Math.max(0, sum2 / n - (sum / n) ** 2)) };
  }, png.toString('base64'));
  check(stats.colours > 40 && stats.spread > 12, `${name} is a picture, not a flat fill`,
        `${stats.colours} colours, luminance spread ${stats.spread.toFixed(1)}`);
}

// Fingers through the DevTools protocol: each event lists every finger still down.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const down = new Map();
  const send = (type) =>
    cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: [...down].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 })),
    });
  return {
    async press(id, p) { down.set(id, p); await send('touchStart'); },
    async release(id) {
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', { type: down.size ? 'touchEnd' : 'touchEnd',
        touchPoints: [...down].map(([i, q]) => ({ id: i, x: q.x, y: q.y })) });
    },
    async tap(p) { await this.press(99, p); await page.waitForTimeout(60); await this.release(99); },
  };
}
const where = (page, objectPath) => page.evaluate((p) => Module.tuftonScreenOf('/UI Root/' + p), objectPath);
async function tapWhenShown(page, hand, objectPath, leftWhen) {
  await until(async () => (await where(page, objectPath))?.active, 20000, objectPath + ' to show');
  // A panel slides in before its buttons take taps: tap until the next screen comes.
  await until(async () => {
    const at = await where(page, objectPath);
    if (at?.active) await hand.tap(at);
    await page.waitForTimeout(400);
    return leftWhen();
  }, 20000, `a tap on ${objectPath} to work`);
}

// On a phone held sideways every control that takes a touch is at least 44 CSS px at its
// narrowest and the texts named are printed at least 12 CSS px high.
async function fingerSizes(page, what, texts) {
  const controls = await page.evaluate(() => Module.tuftonControls());
  const small = controls.filter((c) => Math.min(c.right - c.left, c.bottom - c.top) < 44 - 0.05);
  check(controls.length > 0 && small.length === 0, `${what}: every control is at least 44 CSS px for a finger`,
        small.length ? JSON.stringify(small.slice(0, 3)) : '');
  for (const text of texts) {
    const at = await where(page, text);
    check(at !== null && at.textPx >= 12, `${what}: ${text} is printed at least 12 CSS px high`, at ? `${at.textPx.toFixed(1)} px` : 'not found');
  }
}

try {
  // --- fingers ---------------------------------------------------------------------------
  const context = await browser.newContext(phone);
  const { page, log, readyMs } = await openPage(context, '?trace&seed=3');
  figures.timeToTitleMs = readyMs;
  check(seen(log, 'BrowserStorage: brought back 0 saved files'), 'a first visit starts with no saved files');
  await page.waitForTimeout(2500); // the title slides in
  await notFlat(page, await page.screenshot(), 'web-title.png');
  const hand = await fingers(page);
  // The title takes any tap; the menu's Play button shows once it has.
  await until(async () => {
    if ((await where(page, 'PanelMainMenu/Buttons/PlayButton'))?.active) return true;
    await hand.tap({ x: phone.viewport.width / 2, y: phone.viewport.height / 2 });
    await page.waitForTimeout(500);
    return false;
  }, 20000, 'the main menu');
  await page.waitForTimeout(1500); // the menu's buttons slide in
  await fingerSizes(page, 'the menu', ['PanelMainMenu/BackRoot/BackButton/Label', 'PanelMainMenu/Options/ColorMarksButton/Label']);
  await tapWhenShown(page, hand, 'PanelMainMenu/Buttons/PlayButton',
                     async () => (await where(page, 'PanelChallengeOptions/ChallengeTile/Swatch'))?.active);
  await tapWhenShown(page, hand, 'PanelChallengeOptions/ChallengeTile/Swatch', async () => seen(log, 'ROUND 1'));
  check(seen(log, 'ROUND 1 (challenge_01)'), 'the Challenge run starts', log.find((l) => l.includes('ROUND 1')));
  await page.waitForTimeout(1500); // the play screen's rows slide in
  await fingerSizes(page, 'the play screen', ['PanelPlay/ScoreBlock/Caption', 'PanelPlay/Sliders/SliderB/Value']);

  // Two fingers hold a colour and a level, a third taps the sheep; again with the next
  // colour until a wolf of it falls.
  const sheep = await where(page, 'PanelPlay/SheepButton');
  let killed = false;
  for (let attempt = 0; attempt < 12 && !killed; attempt++) {
    const colour = ['ButtonR', 'ButtonG', 'ButtonB'][attempt % 3];
    const c = await where(page, 'PanelPlay/ColorButtons/' + colour);
    const full = await where(page, 'PanelPlay/ColorButtons/ButtonFull');
    await hand.press(1, c);
    await hand.press(2, full);
    await page.waitForTimeout(150);
    await hand.release(1);
    await hand.release(2);
    await hand.tap(sheep);
    await page.waitForTimeout(900);
    killed = seen(log, 'EnemySpawner: wolf') && seen(log, 'died');
    if (attempt === 0) await notFlat(page, await page.screenshot(), 'web-play.png');
  }
  check(seen(log, '[TRACE] Beam: fired'), 'a beam fired', log.find((l) => l.includes('Beam: fired')));
  check(killed, 'a wolf died', log.find((l) => l.includes(' died')));

  // --- saved files come back -------------------------------------------------------------
  await until(() => page.evaluate(() => !Module.tuftonStorage.busy), 30000, 'the saved files to be kept');
  await page.reload();
  await page.waitForFunction(() => window.tuftonReady === true, null, { timeout: 60000 });
  const back = log.map((l) => /brought back (\d+) saved files/.exec(l)).filter(Boolean).map((m) => Number(m[1]));
  check(back.length === 2 && back[1] >= 2, 'the settings and the games records come back after a reload',
        `saved files on each visit: ${back.join(', ')}`);
  await context.close();

  // --- a phone held upright ---------------------------------------------------------------
  // The page asks to be turned, in words of a readable size, and the game waits behind it;
  // turned sideways, the hint goes.
  const uprightContext = await browser.newContext({ ...phone, viewport: { width: 390, height: 844 } });
  const upright = await openPage(uprightContext, '?seed=3');
  const hint = () => upright.page.evaluate(() => {
    const t = document.getElementById('turn');
    const s = getComputedStyle(t);
    return { shown: s.display !== 'none', text: t.innerText, px: parseFloat(s.fontSize),
             smallPx: parseFloat(getComputedStyle(t.querySelector('small')).fontSize) };
  });
  const asked = await hint();
  check(asked.shown && /turn your phone/i.test(asked.text), 'an upright phone is asked to turn', JSON.stringify(asked));
  check(asked.px >= 12 && asked.smallPx >= 12, 'in text of at least 12 CSS px', JSON.stringify(asked));
  check(seen(upright.log, 'Page: upright, asked to turn'), 'the game is told to wait behind the hint');
  await upright.page.setViewportSize(phone.viewport);
  await upright.page.waitForTimeout(300);
  check(!(await hint()).shown && seen(upright.log, 'Page: sideways again'), 'turned sideways, the hint goes');
  await uprightContext.close();

  // --- the same seeded bot run as on the desktop -----------------------------------------
  // The bot plays a few rounds and then lets the wolves in, so the run ends in game over.
  const run = ['--headless', '--seed', '3', '--mode', 'challenge', '--autoplay-rounds', String(botRounds), '--trace',
               '--frames', String(botFrames)];
  // Each side records its run's replay too, for the other side to play.
  const webRun = [...run, '--record', '/tmp/web-run.tfr'];
  const query = '?' + webRun.map((a, i) => (a.startsWith('--') ? (i ? '&' : '') + a.slice(2) + (webRun[i + 1] && !webRun[i + 1].startsWith('--') ? '=' + webRun[i + 1] : '') : '')).join('');
  const nativeReplay = path.join(shots, 'native-run.tfr'), webReplay = path.join(shots, 'web-run.tfr');
  const quiet = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' };
  const botContext = await browser.newContext(phone);
  const started = Date.now();
  // Without a window the page takes as many frames as fit in each animation frame, and
  // says when the run has ended.
  const bot = await openPage(botContext, query, () => window.tuftonEnded !== undefined);
  figures.botRunSeconds = (Date.now() - started) / 1000;
  const profile = path.join(shots, 'desktop-profile');
  rmSync(profile, { recursive: true, force: true });  // a first run on both sides
  rmSync(nativeReplay, { force: true });
  const desktop = spawnSync(native, [...run, '--profile', profile, '--record', nativeReplay], {
    encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' } });
  const nat = desktop.stdout + desktop.stderr;
  // The game's own lines, without the clock; the platforms' own lines (sound device, storage) differ.
  const gameLines = (lines) => lines.map((l) => /(\[F\(\d+\)\] .*)$/.exec(l)).filter(Boolean).map((m) => m[1])
    .filter((l) => !/AudioDevice|Session:|LocalGamesService|Replay:/.test(l));
  const webLines = gameLines(bot.log), natLines = gameLines(nat.split('\n'));
  writeFileSync(path.join(shots, 'bot-web.log'), webLines.join('\n') + '\n');
  writeFileSync(path.join(shots, 'bot-native.log'), natLines.join('\n') + '\n');
  const over = (lines) => (lines.find((l) => l.includes('Game over: ')) || '(no game over)').replace(/^.*Game over: /, '');
  const lastRound = (lines) => (lines.filter((l) => l.includes('ROUND ')).pop() || '').replace(/^.*ROUND /, 'round ');
  figures.botRun = `${lastRound(natLines)}; ${over(natLines)}`;
  check(over(webLines) === over(natLines) && over(natLines) !== '(no game over)' && lastRound(webLines) === lastRound(natLines),
        'the seeded bot run reaches the same round and score in the page as on the desktop',
        `page: ${lastRound(webLines)}, ${over(webLines)}; desktop: ${lastRound(natLines)}, ${over(natLines)}`);
  const firstDiff = natLines.findIndex((l, i) => webLines[i] !== l);
  check(firstDiff < 0 && webLines.length === natLines.length, 'and logs the same lines at the same frames',
        firstDiff < 0 ? `${natLines.length} lines` : `line ${firstDiff + 1}: page "${webLines[firstDiff]}", desktop "${natLines[firstDiff]}"`);

  // --- replays across the two builds -------------------------------------------------------
  const webBytes = await bot.page.evaluate(() => { try { return Array.from(FS.readFile('/tmp/web-run.tfr')); } catch (e) { return []; } });
  writeFileSync(webReplay, Buffer.from(webBytes));
  const verified = spawnSync(native, ['--verify', webReplay], { encoding: 'utf8', env: quiet });
  check(webBytes.length > 0 && verified.status === 0 && /all \d+ state hashes matched/.test(verified.stdout),
        'a replay recorded in the page verifies on the desktop', `${webBytes.length} bytes; ${(verified.stdout + verified.stderr).trim()}`);
  await botContext.close();
  let nativeBytes = [];
  try { nativeBytes = [...readFileSync(nativeReplay)]; } catch (e) { /* checked below */ }
  const expected = spawnSync(native, ['--verify', nativeReplay], { encoding: 'utf8', env: quiet }).stdout.trim();
  const replayContext = await browser.newContext(phone);
  await replayContext.addInitScript((bytes) => {
    window.tuftonPreRun = [() => FS.writeFile('/tmp/native-run.tfr', new Uint8Array(bytes))];
  }, nativeBytes);
  const watched = await openPage(replayContext, '?headless&replay=/tmp/native-run.tfr', () => window.tuftonEnded !== undefined);
  const told = watched.log.find((l) => /state hashes/.test(l)) || '(nothing)';
  check(nativeBytes.length > 0 && /all \d+ state hashes matched/.test(expected) && told === expected,
        'a replay recorded on the desktop plays out the same in the page', `page: ${told}; desktop: ${expected}`);
  await replayContext.close();

  if (measure) {
    // Figures, not checks: the page's download, and its frame time while the bot plays
    // in a drawn (WebGL) page, from the game's own --stats line and the browser's frames.
    figures.downloadBytes = Object.fromEntries(['tufton.html', 'tufton.js', 'tufton.wasm', 'tufton.data']
      .map((f) => [f, statSync(path.join(buildDir, f)).size]));
    const context = await browser.newContext(phone);
    const m = await openPage(context, '?seed=3&mode=challenge&autoplay&stats&frames=900');
    figures.timeToFirstFrameMs = m.readyMs;
    const gaps = await m.page.evaluate(() => new Promise((done) => {
      const t = [];
      const tick = (now) => { t.push(now); if (t.length < 301) requestAnimationFrame(tick); else done(t.slice(1).map((x, i) => x - t[i])); };
      requestAnimationFrame(tick);
    }));
    gaps.sort((a, b) => a - b);
    figures.animationFrameMs = { median: +gaps[150].toFixed(2), p95: +gaps[285].toFixed(2) };
    await until(async () => seen(m.log, 'stats: '), 120000, 'the stats line');
    figures.gameStats = m.log.find((l) => l.includes('stats: '));
    await context.close();
  }
} catch (e) {
  check(false, 'the browser test ran to its end', e.message);
} finally {
  await browser.close();
  server.kill();
}
console.log('figures: ' + JSON.stringify(figures));
process.exit(checks.failures ? 1 : 0);
