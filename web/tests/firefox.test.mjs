// The web game in a second browser: Debian's Firefox ESR, driven over WebDriver BiDi by
// puppeteer-core (Playwright cannot drive a stock Firefox). Headless Firefox has no WebGL on
// software-only machines, so it runs in a window on the X server the test command starts
// (xvfb-run), where it draws WebGL 1 with Mesa's llvmpipe. Build the site first (scripts/build-web).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serveSite } from './harness.mjs';

function firefoxPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v firefox-esr'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('firefox-esr is not on PATH: run scripts/install-deps');
  }
}

let server;
let profileDir;
before(async () => {
  if (!process.env.DISPLAY) throw new Error('Firefox needs an X display here: run the browser tests with `npm test` (it starts xvfb-run)');
  server = await serveSite();
  profileDir = await mkdtemp(path.join(tmpdir(), 'brightlane-firefox-'));
});
after(async () => {
  await server?.close();
  if (profileDir) await rm(profileDir, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads the game's test state every 20 ms until `predicate` holds; returns that state.
async function waitForState(page, log, predicate, what, timeout = 30_000) {
  const deadline = Date.now() + timeout;
  let state;
  while (Date.now() < deadline) {
    state = await page.evaluate(() => window.brightlane ?? null);
    if (predicate(state)) return state;
    await sleep(20);
  }
  throw new Error(`waited ${timeout} ms for ${what}; the game shows ${JSON.stringify(state)}\npage console:\n  ${log.slice(-20).join('\n  ')}`);
}

test('Firefox ESR plays the web game: the home screen, a tap, and she walks', async () => {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath(),
    protocol: 'webDriverBiDi',
    headless: false,
    userDataDir: profileDir,
    args: ['--width=420', '--height=800'],
  });
  try {
    const page = await browser.newPage();
    const log = [];
    page.on('console', (message) => log.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => log.push(`pageerror: ${error.message}`));
    await page.setViewport({ width: 360, height: 640 });
    await page.goto(server.url);

    const home = await waitForState(page, log, (s) => s?.section === 'Home', 'the home screen', 30_000);
    assert.equal(home.playing, false);
    assert.equal(await page.evaluate(() => document.getElementById('note').hidden), true, 'no note instead of the game');
    assert.ok(await page.evaluate(() => !!document.getElementById('canvas').getContext('webgl')), 'WebGL 1 in Firefox');

    const start = (await waitForState(page, log, (s) => s?.playing && s.player, 'a level in play')).player;
    // A tap on the lower middle of the screen: the course's touch receiver, clear of every button.
    await page.touchscreen.tap(180, 450);
    const walked = await waitForState(page, log, (s) => s?.player && s.player.z > start.z + 1, 'her walking after the tap');
    assert.equal(walked.section, 'Game');
  } finally {
    await browser.close();
  }
});
