// A play recorded in the browser (?record) replays headless to the same reports: the page
// plays the first level by touch on the fixed frame step, its recording() is the input script,
// and the native program's replay prints the very same analytics and publisher reports up to
// the recording's end. Needs the native build (scripts/test builds it first).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, openGame, phone, readState, repoDir, sceneDir, serveSite, waitForState } from './harness.mjs';

const native = ['build/ci-release/brightlane', 'build/release/brightlane'].map((p) => path.join(repoDir, p)).find(existsSync);
const finger = { x: phone.viewport.width / 2, y: phone.viewport.height * 0.7 };

let server;
let scratch;
before(async () => {
  server = await serveSite();
  scratch = await mkdtemp(path.join(tmpdir(), 'brightlane-replay-'));
});
after(async () => {
  await server?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

// The reports the page printed, as the headless program prints them with --events.
function reportsOf(log) {
  return log.filter((line) => line.startsWith('log: {"t":')).map((line) => line.slice('log: '.length));
}

test('a play recorded in the browser replays headless to the same reports', { skip: !native && 'no native build' }, async () => {
  const context = await launchBrowser(path.join(scratch, 'profile'));
  const game = await openGame(context, `${server.url}?record`);
  try {
    await waitForState(game, (s) => s?.playing && s.player, 'a level in play', 20_000);
    // Start the walk, steer right and back, then let her walk on to the outcome.
    await game.touch.down(finger.x, finger.y);
    for (let i = 1; i <= 8; ++i) {
      await game.touch.move(finger.x + 6 * i, finger.y);
      await game.page.waitForTimeout(30);
    }
    await game.page.waitForTimeout(800);
    for (let i = 7; i >= 0; --i) {
      await game.touch.move(finger.x + 6 * i, finger.y);
      await game.page.waitForTimeout(30);
    }
    await game.touch.up();
    const outcome = await waitForState(
      game,
      (s) => s?.section === 'Level_Complete' || s?.section === 'Level_Failed',
      'the complete or the failed screen',
      60_000,
    );
    const recording = await game.read('window.brightlane.recording()');
    const lines = recording.trim().split('\n');
    assert.match(lines[1], /^# replay: brightlane --headless --seed 1 --dt 0\.01666666753590107 --script FILE$/);
    assert.ok(lines.some((l) => / press /.test(l)) && lines.some((l) => / drag /.test(l)), recording.slice(0, 400));
    const end = Number(lines.at(-1).split(' ')[0]);
    const web = reportsOf(game.log).filter((line) => JSON.parse(line).t <= end + 1e-9);

    const script = path.join(scratch, 'recording.txt');
    await writeFile(script, recording);
    const replay = execFileSync(native, ['--headless', '--seed', '1', '--dt', '0.01666666753590107', '--events',
      '--scenes', sceneDir, '--data-dir', path.join(scratch, 'data'), '--script', script], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    const headless = replay.trim().split('\n').filter((line) => line.startsWith('{"t":'));
    assert.ok(headless.some((line) => line.includes(outcome.section === 'Level_Complete' ? '"Complete"' : '"Fail"')),
      headless.join('\n'));
    assert.deepEqual(headless, web);
  } finally {
    await context.close();
  }
});
