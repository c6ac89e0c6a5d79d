// What the browser tests share: the file server for the built site, Debian's chromium as a
// phone with a touch screen, touches through the DevTools protocol, the game's test state
// (window.brightlane) and the layout of the main scene's buttons.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveSite as serveBuiltSite } from '../serve.mjs';

export const repoDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.BRIGHTLANE_SITE ?? path.join(repoDir, 'build/web/site');
export const sceneDir = path.join(repoDir, 'data/scenes');

// A portrait phone: 360 x 640 CSS pixels at twice the density.
export const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The built site on 127.0.0.1 at a free port, served as scripts/web serves it.
export function serveSite(root = siteDir) {
  return serveBuiltSite(root);
}

// The chromium on PATH (Debian's); Playwright downloads no browser of its own.
export function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not on PATH: run scripts/install-deps');
  }
}

// Chromium with its own profile folder, so localStorage outlives a restart of the browser;
// a phone unless `options` say otherwise.
export function launchBrowser(profileDir, options = {}) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath(),
    headless: true,
    ...phone,
    ...options,
  });
}

// One cold load of `url` in a new browser profile: milliseconds from navigation start to the
// performance mark `mark` the page sets (for the start-up benchmarks).
export async function coldLoadUntilMark(url, mark, options = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), 'brightlane-bench-'));
  const context = await launchBrowser(dir, options);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(url);
    const handle = await page.waitForFunction((name) => performance.getEntriesByName(name)[0]?.startTime, mark, { timeout: 20_000 });
    return await handle.jsonValue();
  } finally {
    await context.close();
    await rm(dir, { recursive: true, force: true });
  }
}

// Opens the game and collects what the page writes to the console, for failure messages.
export async function openGame(context, url) {
  const page = context.pages()[0] ?? (await context.newPage());
  const log = [];
  page.on('console', (message) => log.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => log.push(`pageerror: ${error.message}`));
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  return { page, log, touch: touchScreen(cdp), read: (expression) => readPage(cdp, expression) };
}

// Evaluates `expression` in the page (awaiting it when it is a promise) and returns its value
// through JSON. This goes through the DevTools protocol without a user gesture: Playwright's
// own evaluate counts as one and would let the page start sound that only a real touch may.
async function readPage(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
    expression: `(async () => JSON.stringify(await (${expression})))()`,
    awaitPromise: true,
    returnByValue: true,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description}`);
  return result.value === undefined ? undefined : JSON.parse(result.value);
}

export function readState(game) {
  return game.read('window.brightlane ?? null');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads `expression` every 15 ms until `predicate` holds for its value; returns that value.
export async function waitForValue(game, expression, predicate, what, timeout = 30_000) {
  const deadline = Date.now() + timeout;
  let value;
  while (Date.now() < deadline) {
    value = await game.read(expression);
    if (predicate(value)) return value;
    await sleep(15);
  }
  throw new Error(
    `waited ${timeout} ms for ${what}; the page shows ${JSON.stringify(value)}\n` +
      `page console:\n  ${game.log.slice(-20).join('\n  ')}`,
  );
}

// Waits until `predicate` holds for the game's state; returns that state.
export function waitForState(game, predicate, what, timeout = 30_000) {
  return waitForValue(game, 'window.brightlane ?? null', predicate, what, timeout);
}

// Touches in CSS pixels of the page, sent as real touch events through the DevTools protocol.
function touchScreen(cdp) {
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: (x, y) => send('touchStart', [{ x, y }]),
    move: (x, y) => send('touchMove', [{ x, y }]),
    up: () => send('touchEnd', []),
    async tap(x, y) {
      await send('touchStart', [{ x, y }]);
      await send('touchEnd', []);
    },
  };
}

export async function readScene(name) {
  return JSON.parse(await readFile(path.join(sceneDir, `${name}.json`), 'utf8'));
}

// The object at `objectPath` ("/Canvas/Home_Screen/Play_Button") with its ancestors, root first.
function objectChain(scene, objectPath) {
  const names = objectPath.split('/').filter(Boolean);
  const chain = [];
  let siblings = scene.objects;
  for (const name of names) {
    const object = siblings?.find((o) => o.name === name);
    if (!object) throw new Error(`no object ${objectPath} in the scene`);
    chain.push(object);
    siblings = object.children;
  }
  return chain;
}

const reference = { width: 1080, height: 1920 };

// The centre of a UI element in reference pixels, by the ui_rect rules: anchors are fractions
// of the parent's rectangle, offsets are added to the placed corners, and an object without a
// ui_rect takes its parent's rectangle.
export function elementCentre(scene, objectPath) {
  let rect = { left: 0, top: 0, right: reference.width, bottom: reference.height };
  for (const object of objectChain(scene, objectPath)) {
    const r = object.components?.find((c) => c.type === 'ui_rect');
    if (!r) continue;
    const [aminX, aminY] = r.anchor_min ?? [0, 0];
    const [amaxX, amaxY] = r.anchor_max ?? [1, 1];
    const [ominX, ominY] = r.offset_min ?? [0, 0];
    const [omaxX, omaxY] = r.offset_max ?? [0, 0];
    const width = rect.right - rect.left;
    const height = rect.bottom - rect.top;
    rect = {
      left: rect.left + aminX * width + ominX,
      top: rect.top + aminY * height + ominY,
      right: rect.left + amaxX * width + omaxX,
      bottom: rect.top + amaxY * height + omaxY,
    };
  }
  return { x: (rect.left + rect.right) / 2, y: (rect.top + rect.bottom) / 2 };
}

// Reference pixels to CSS pixels of the page: the reference screen is scaled to fit the
// viewport and centred, as the game's screen fit does.
export function toPage(point, viewport = phone.viewport) {
  const scale = Math.min(viewport.width / reference.width, viewport.height / reference.height);
  return {
    x: (viewport.width - reference.width * scale) / 2 + point.x * scale,
    y: (viewport.height - reference.height * scale) / 2 + point.y * scale,
  };
}

// World position of an object of a scene file, adding up the positions along its path
// (the courses are neither rotated nor scaled).
function worldPositions(objects, parent = [0, 0, 0], out = []) {
  for (const object of objects ?? []) {
    const [x, y, z] = object.position ?? [0, 0, 0];
    const position = [parent[0] + x, parent[1] + y, parent[2] + z];
    out.push({ object, position });
    worldPositions(object.children, position, out);
  }
  return out;
}

// The course's door rows, nearest first: the z of each row and the x of its doors.
export function doorRows(levelScene) {
  const rows = new Map();
  for (const { object, position } of worldPositions(levelScene.objects)) {
    if (object.tag !== 'Door') continue;
    const [x, , z] = position;
    rows.set(z, [...(rows.get(z) ?? []), x]);
  }
  return [...rows].sort((a, b) => a[0] - b[0]).map(([z, xs]) => ({ z, xs }));
}

// The level scene the level counter selects, from Game_Control's list in the main scene.
export function levelName(mainScene, counter) {
  const list = worldPositions(mainScene.objects)
    .flatMap(({ object }) => object.components ?? [])
    .find((c) => c.type === 'Game_Control')?.Levels;
  if (!list?.length) throw new Error('the main scene names no levels');
  return list[counter % list.length];
}
