// The web game in headless Chromium with touch emulation: from the home screen through one
// level played by touch, to the outcome screen, and the saved progress across a restart of
// the browser. Build the site first (scripts/build-web); scripts/test runs this file.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  doorRows,
  elementCentre,
  launchBrowser,
  levelName,
  openGame,
  phone,
  readScene,
  readState,
  repoDir,
  serveSite,
  toPage,
  waitForState,
  waitForValue,
} from './harness.mjs';

const resultsDir = path.join(repoDir, 'build/web/test-results');
// Where a finger rests on the course: the lower middle of the screen, over the touch receiver
// and clear of every button.
const finger = { x: phone.viewport.width / 2, y: phone.viewport.height * 0.7 };

// Records each audio context the page makes and each vibration it asks for, so the test can
// see whether sound was resumed and which haptics played.
function watchAudioAndVibration() {
  const Native = window.AudioContext;
  window.AudioContext = class extends Native {
    constructor(...args) {
      super(...args);
      (window.brightlaneTestAudio ??= []).push(this);
    }
  };
  window.brightlaneTestVibrations = [];
  navigator.vibrate = (pattern) => window.brightlaneTestVibrations.push(pattern) > 0;
}

let server;
let mainScene;
let profileDir;
before(async () => {
  server = await serveSite();
  mainScene = await readScene('main');
  profileDir = await mkdtemp(path.join(tmpdir(), 'brightlane-profile-'));
  await mkdir(resultsDir, { recursive: true });
});
after(async () => {
  await server?.close();
  if (profileDir) await rm(profileDir, { recursive: true, force: true });
});

const audioContextStates = '(window.brightlaneTestAudio ?? []).map((context) => context.state)';

function audioStates(game) {
  return game.read(audioContextStates);
}

// Keeps the finger down and steers through the nearest door of each row ahead (each lowers the
// wanted meter, so the police let her pass) until the level stops playing; `gain` is the
// player's sideways movement per CSS pixel of drag.
async function steerThroughDoors(game, rows, gain) {
  let x = finger.x;
  for (;;) {
    const state = await readState(game);
    if (!state?.playing) return state;
    const { x: px, z: pz } = state.player;
    const row = rows.find((r) => r.z > pz - 0.3);
    const target = row ? row.xs.reduce((best, dx) => (Math.abs(dx - px) < Math.abs(best - px) ? dx : best)) : 0;
    const step = Math.max(-12, Math.min(12, (target - px) / gain));
    x = Math.max(10, Math.min(phone.viewport.width - 10, x + step));
    await game.touch.move(x, finger.y);
    await game.page.waitForTimeout(30);
  }
}

test('the web game on a phone', async (t) => {
  let context = await launchBrowser(profileDir);
  await context.addInitScript(watchAudioAndVibration);
  let game = await openGame(context, server.url);
  try {
    await t.test('the page loads and shows the home screen', async () => {
      const state = await waitForState(game, (s) => s?.section === 'Home', 'the home screen', 20_000);
      assert.equal(state.level, 0);
      assert.equal(state.playing, false);
    });

    await t.test('a level starts', async () => {
      const state = await waitForState(game, (s) => s?.playing && s.player, 'a level in play');
      assert.equal(state.section, 'Game');
    });

    let gain;
    await t.test('sound waits for the first touch, which resumes it', async () => {
      assert.deepEqual(await audioStates(game), ['suspended'], 'before any touch');
      await game.touch.tap(finger.x, finger.y);
      await waitForValue(game, audioContextStates, (states) => states[0] === 'running', 'sound after the first touch', 5000);
    });

    await t.test('a touch drag moves the player sideways', async () => {
      await game.touch.down(finger.x, finger.y);
      const start = (await readState(game)).player;
      for (let i = 1; i <= 6; ++i) {
        await game.touch.move(finger.x + 5 * i, finger.y);
        await game.page.waitForTimeout(30);
      }
      const right = (await waitForState(game, (s) => Math.abs(s.player.x - start.x) > 0.5, 'a 30 px drag to move her')).player;
      for (let i = 1; i <= 12; ++i) {
        await game.touch.move(finger.x + 30 - 5 * i, finger.y);
        await game.page.waitForTimeout(30);
      }
      const back = (s) => Math.sign(s.player.x - right.x) === -Math.sign(right.x - start.x) && Math.abs(s.player.x - right.x) > 0.5;
      const left = (await waitForState(game, back, 'dragging back to move her back')).player;
      assert.ok(left.z > start.z, 'she walks on while steered');
      gain = (right.x - start.x) / 30;
    });

    await t.test('a screenshot of the level in play', async () => {
      const file = path.join(resultsDir, 'level-in-play.png');
      await game.page.screenshot({ path: file });
      t.diagnostic(`screenshot of the level in play: ${file}`);
    });

    let outcome;
    await t.test('the level ends in the complete or the failed screen', async () => {
      const level = await readScene(levelName(mainScene, 0));
      await steerThroughDoors(game, doorRows(level), gain);
      await game.touch.up();
      outcome = await waitForState(
        game,
        (s) => s?.section === 'Level_Complete' || s?.section === 'Level_Failed',
        'the complete or the failed screen',
      );
      t.diagnostic(`the level ended in ${outcome.section} with ${outcome.coins} coins`);
      // The closing haptic: a quick double pulse for a win, a longer triple for a loss.
      const vibrations = await game.read('window.brightlaneTestVibrations');
      const closing = outcome.section === 'Level_Complete' ? [20, 60, 40] : [60, 50, 60, 50, 60];
      assert.deepEqual(vibrations.at(-1), closing, JSON.stringify(vibrations));
    });

    await t.test('after a reload in a restarted browser the saved progress is still there', async () => {
      assert.equal(outcome.section, 'Level_Complete', 'steering through the doors wins the first level');
      const next = toPage(elementCentre(mainScene, '/Canvas/Level_Completed_Screen/Next_Button'));
      await game.touch.tap(next.x, next.y);
      const saved = await waitForState(game, (s) => s?.level === 1, 'the level counter to advance');

      await context.close();
      context = await launchBrowser(profileDir);
      game = await openGame(context, server.url);
      const restored = await waitForState(game, (s) => s?.section === 'Home', 'the home screen after the restart');
      assert.equal(restored.level, saved.level);
      assert.equal(restored.coins, saved.coins);
      const item = await game.read("localStorage.getItem('brightlane.Current_Level_Index')");
      assert.equal(item, 'i:1');
    });
  } finally {
    await context.close();
  }
});

// Colours the game drew in the latest frame at a few points of the canvas (the sky, the road,
// the player), read back in an animation frame after the game's own, before the browser shows
// it; zeros while there is no context to read.
const samplePixels = `new Promise((resolve) => requestAnimationFrame(() => {
  const canvas = document.getElementById('canvas');
  const gl = canvas.getContext('webgl');
  const pixel = new Uint8Array(4);
  const colours = [];
  for (const [x, y] of [[0.5, 0.95], [0.5, 0.1], [0.5, 0.35], [0.3, 0.5]]) {
    gl.readPixels(Math.round(canvas.width * x), Math.round(canvas.height * y), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    colours.push([...pixel]);
  }
  resolve(colours);
}))`;

test('the game draws again after the browser takes its WebGL context away', async () => {
  const dir = await mkdtemp(path.join(tmpdir(), 'brightlane-lost-'));
  const context = await launchBrowser(dir);
  try {
    const game = await openGame(context, server.url);
    // Before the first touch the level stands still, so every frame draws the same picture.
    await waitForState(game, (s) => s?.playing, 'a level in play', 20_000);
    await game.page.waitForTimeout(500);
    const before = await game.read(samplePixels);
    await game.read("(window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context')).loseContext()");
    await game.page.waitForTimeout(200);
    const zeros = before.map(() => [0, 0, 0, 0]);
    assert.deepEqual(await game.read(samplePixels), zeros, 'nothing is drawn while the context is lost');
    await game.read('window.loseContext.restoreContext()');
    await game.page.waitForTimeout(300);
    assert.deepEqual(await game.read(samplePixels), before, 'the same picture as before the loss');
    assert.ok(game.log.some((line) => line.includes('the WebGL context was lost')), game.log.join('\n'));
  } finally {
    await context.close();
    await rm(dir, { recursive: true, force: true });
  }
});

test('a desktop browser plays with the mouse, and the canvas follows the window', async () => {
  const dir = await mkdtemp(path.join(tmpdir(), 'brightlane-desktop-'));
  // A landscape window: the portrait screen sits in the middle with bars on both sides.
  const desktop = { viewport: { width: 800, height: 600 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
  const context = await launchBrowser(dir, desktop);
  await context.addInitScript(watchAudioAndVibration);
  try {
    const game = await openGame(context, server.url);
    const start = (await waitForState(game, (s) => s?.playing && s.player, 'a level in play', 20_000)).player;
    const { mouse } = game.page;
    await mouse.move(400, 420);
    await mouse.down();
    for (let i = 1; i <= 6; ++i) {
      await mouse.move(400 + 5 * i, 420);
      await game.page.waitForTimeout(30);
    }
    await mouse.up();
    const moved = (await waitForState(game, (s) => Math.abs(s.player.x - start.x) > 0.5, 'a 30 px mouse drag to move her')).player;
    assert.ok(moved.z > start.z, 'the press set her walking');
    await waitForValue(game, audioContextStates, (states) => states[0] === 'running', 'sound after the click', 5000);

    await game.page.setViewportSize({ width: 500, height: 700 });
    const bufferSize = "(({ width, height }) => [width, height])(document.getElementById('canvas'))";
    await waitForValue(game, bufferSize, ([w, h]) => w === 500 && h === 700, 'the drawing buffer to follow the new window size', 5000);
  } finally {
    await context.close();
    await rm(dir, { recursive: true, force: true });
  }
});

test('a browser without WebGL gets a note instead of the game', async () => {
  const dir = await mkdtemp(path.join(tmpdir(), 'brightlane-nowebgl-'));
  const context = await launchBrowser(dir, { args: ['--disable-webgl'] });
  try {
    const { page } = await openGame(context, server.url);
    const note = page.locator('#note');
    await note.waitFor({ state: 'visible', timeout: 20_000 });
    assert.match(await note.innerText(), /needs WebGL/);
    assert.equal(await page.locator('#loading').isVisible(), false);
  } finally {
    await context.close();
    await rm(dir, { recursive: true, force: true });
  }
});
