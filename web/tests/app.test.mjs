// The web game as an app on a phone: installable (a manifest with its icons), started offline
// from its service worker after one visit, replaced by a new build on the next visit, sharp
// but not wasteful on dense screens, and whole with a note when the phone is held sideways.
// Build the site first (scripts/build-web).
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, openGame, phone, serveSite, siteDir, waitForState, waitForValue } from './harness.mjs';

const scratch = [];
async function scratchDir(name) {
  const dir = await mkdtemp(path.join(tmpdir(), `brightlane-${name}-`));
  scratch.push(dir);
  return dir;
}
after(() => Promise.all(scratch.map((dir) => rm(dir, { recursive: true, force: true }))));

let server;
before(async () => {
  server = await serveSite();
});
after(() => server?.close());

// The names of the caches the page's service worker keeps, once it controls the page.
const keptCaches = 'navigator.serviceWorker.controller ? caches.keys() : []';

function pngSize(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG file');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the page names an installable manifest whose icons are there at their sizes', async () => {
  const context = await launchBrowser(await scratchDir('manifest'));
  try {
    const game = await openGame(context, server.url);
    const failed = [];
    game.page.on('response', (response) => response.status() >= 400 && failed.push(`${response.status()} ${response.url()}`));
    await game.page.reload();
    await waitForState(game, (s) => s?.section === 'Home', 'the home screen', 20_000);

    const links = await game.read(`[...document.querySelectorAll('link[rel~=icon], link[rel=manifest], link[rel=apple-touch-icon]')].map((l) => [l.rel, l.href])`);
    const manifestUrl = links.find(([rel]) => rel === 'manifest')[1];
    const manifest = await (await fetch(manifestUrl)).json();
    assert.equal(manifest.name, 'Bright Lane');
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    assert.equal(manifest.theme_color, await game.read(`document.querySelector('meta[name=theme-color]').content`));
    assert.equal(new URL(manifest.start_url, manifestUrl).href, server.url);

    const pngs = manifest.icons.filter((icon) => icon.type === 'image/png');
    assert.deepEqual([...new Set(pngs.map((icon) => icon.sizes))].sort(), ['192x192', '512x512']);
    assert.ok(manifest.icons.some((icon) => icon.purpose === 'maskable'), 'an icon for masks');
    for (const icon of pngs) {
      const bytes = Buffer.from(await (await fetch(new URL(icon.src, manifestUrl))).arrayBuffer());
      assert.equal(pngSize(bytes), icon.sizes, icon.src);
    }
    for (const [rel, href] of links) assert.equal((await fetch(href)).status, 200, `${rel} ${href}`);

    // Chromium's own verdict on installing the page as an app.
    const cdp = await context.newCDPSession(game.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(failed, [], 'every request of the page succeeds (no favicon 404)');
  } finally {
    await context.close();
  }
});

// A copy of the built site that the test may change and whose server it may stop.
async function siteCopy() {
  const dir = await scratchDir('site');
  await cp(siteDir, dir, { recursive: true });
  return dir;
}

// What a new build changes, made by hand on a copy: the page's title and the worker's version
// (their precompressed copies go, so the server sends the changed files). Whether the browser
// checks the worker on this visit or a day later is its own choice; the new build must play
// and be kept either way.
async function rebuildSite(dir) {
  const edit = async (name, change) => {
    const file = path.join(dir, name);
    await writeFile(file, change(await readFile(file, 'utf8')));
    await Promise.all(['.gz', '.br'].map((suffix) => rm(file + suffix, { force: true })));
  };
  await edit('index.html', (page) => page.replace('<title>Bright Lane</title>', '<title>Bright Lane, rebuilt</title>'));
  await edit('sw.js', (worker) => worker.replace(/"version":"([0-9a-f]+)"/, '"version":"$1new"'));
}

test('after one visit the game starts offline, and a new build plays on the next visit and then offline', async (t) => {
  const dir = await siteCopy();
  const site = await serveSite(dir);
  const context = await launchBrowser(await scratchDir('offline'));
  try {
    const game = await openGame(context, site.url);
    await waitForState(game, (s) => s?.section === 'Home', 'the home screen', 20_000);
    await waitForValue(game, keptCaches, (names) => names.length === 1, 'the service worker to keep the build');

    await t.test('the next visit plays a new build', async () => {
      await rebuildSite(dir);
      await game.page.reload();
      await waitForState(game, (s) => s?.section === 'Home', 'the home screen of the new build', 20_000);
      assert.equal(await game.read('document.title'), 'Bright Lane, rebuilt');
    });

    // Playwright's offline browser is not taken back online reliably for the service worker,
    // so going offline comes last.
    await t.test('offline, with the server gone, a reload reaches the home screen of the kept build', async () => {
      await site.close();
      await context.setOffline(true);
      await game.page.reload();
      await waitForState(game, (s) => s?.section === 'Home', 'the home screen offline', 20_000);
      assert.equal(await game.read('document.title'), 'Bright Lane, rebuilt');
    });
  } finally {
    await context.close();
    await site.close();
  }
});

// What the page shows on a screen: the drawing buffer's size and whether the note to turn the
// phone is on screen, with the right edge of its box.
const screenReading = `(() => {
  const canvas = document.getElementById('canvas');
  const turn = document.getElementById('turn').getBoundingClientRect();
  return { buffer: [canvas.width, canvas.height], turn: turn.width > 0 ? Math.round(turn.right) : null };
})()`;

test('the drawing buffer stops at twice the CSS pixels, and a phone held sideways is asked to turn', async () => {
  const landscape = { width: 640, height: 360 };
  const cases = [
    { what: 'a portrait phone at ratio 3', screen: { ...phone, deviceScaleFactor: 3 }, buffer: [720, 1280], turn: null },
    { what: 'a portrait phone at ratio 1.5', screen: { ...phone, deviceScaleFactor: 1.5 }, buffer: [540, 960], turn: null },
    // The note sits in the bar left of the portrait game, which stays whole in the middle.
    { what: 'a phone held sideways', screen: { ...phone, viewport: landscape }, buffer: [1280, 720], turn: Math.round((640 - (360 * 9) / 16) / 2) },
    { what: 'a tablet held sideways', screen: { ...phone, viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 }, buffer: [1024, 768], turn: null },
    { what: 'a desktop window', screen: { viewport: landscape, deviceScaleFactor: 1, isMobile: false, hasTouch: false }, buffer: [640, 360], turn: null },
  ];
  for (const { what, screen, buffer, turn } of cases) {
    const context = await launchBrowser(await scratchDir('screen'), screen);
    try {
      const game = await openGame(context, server.url);
      await waitForState(game, (s) => s?.section === 'Home', `the home screen on ${what}`, 20_000);
      const reading = await waitForValue(game, screenReading, (r) => r.buffer[0] === buffer[0], `the buffer's size on ${what}`, 5000);
      assert.deepEqual(reading, { buffer, turn }, what);
    } finally {
      await context.close();
    }
  }
});
