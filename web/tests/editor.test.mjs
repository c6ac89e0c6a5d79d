// The level editor (editor/ beside the game): a small level built by mouse on an empty course,
// a field edited in the side panel, undo and redo, the draft kept over a reload, the solver's
// verdict on it, a play-test of the draft by the web game from a chosen point, and the exported
// scene file passed by brightlane-check as a level and proved winnable by brightlane-solve. Build the site (scripts/build-web) and the release tools
// (cmake --build --preset ci-release) first.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, copyFile, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { launchBrowser, openGame, repoDir, sceneDir, serveSite, waitForState, waitForValue } from './harness.mjs';

const toolsDir = process.env.BRIGHTLANE_TOOLS ?? path.join(repoDir, 'build/ci-release');
const desktop = { viewport: { width: 1280, height: 900 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

let server;
let scratch;
before(async () => {
  server = await serveSite();
  scratch = await mkdtemp(path.join(tmpdir(), 'brightlane-editor-'));
});
after(async () => {
  await server?.close();
  await rm(scratch, { recursive: true, force: true });
});

async function tool(name) {
  const file = path.join(toolsDir, name);
  await access(file).catch(() => {
    throw new Error(`${file} is missing: build the release tools first (cmake --build --preset ci-release)`);
  });
  return file;
}

// A fresh browser on the editor, ready for input; its profile folder is named `name`.
async function openEditor(name) {
  const context = await launchBrowser(path.join(scratch, name), desktop);
  const editor = await openGame(context, `${server.url}editor/`);
  await waitForValue(editor, 'window.brightlaneEditor?.ready', Boolean, 'the editor', 10_000);
  return { context, editor };
}

// The editor's items, from its test interface.
const items = (editor) => editor.read('window.brightlaneEditor.items()');

async function pointAt(editor, x, z) {
  return editor.read(`window.brightlaneEditor.toPage(${x}, ${z})`);
}

async function place(editor, kind, x, z) {
  await editor.page.click(`[data-tool="${kind}"]`);
  const p = await pointAt(editor, x, z);
  await editor.page.mouse.click(p.x, p.y);
}

async function dragTo(editor, from, to) {
  const a = await pointAt(editor, from.x, from.z);
  const b = await pointAt(editor, to.x, to.z);
  await editor.page.mouse.move(a.x, a.y);
  await editor.page.mouse.down();
  await editor.page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 4 });
  await editor.page.mouse.move(b.x, b.y, { steps: 4 });
  await editor.page.mouse.up();
}

async function setField(editor, name, value) {
  await editor.page.fill(`#fields [name="${name}"]`, String(value));
  await editor.page.press(`#fields [name="${name}"]`, 'Enter');
}

const byKind = (list) => list.map(({ kind, x, z }) => `${kind} ${x} ${z}`).sort();

test('a level built by mouse is kept, judged winnable, play-tested from a chosen point and exported as a file the checker and the solver pass', async () => {
  const { context, editor } = await openEditor('profile');
  try {

    // An empty course: only the first level's finish, at 90.
    await editor.page.click('#new');
    assert.deepEqual(byKind(await items(editor)), ['Finish 0 90']);

    // A door on her way that takes the meter to 40, a dollar, an officer whose zone she
    // crosses no longer wanted, and the finish brought nearer by a drag.
    await place(editor, 'Door', 0.1, 14.2);
    await setField(editor, 'ChangeRatio', 60);
    await place(editor, 'Dollar', 0, 22);
    await place(editor, 'Officer', 4.4, 40);
    await place(editor, 'Radar', -2, 70);
    await dragTo(editor, { x: 0, z: 90 }, { x: 1, z: 60 });
    const built = ['Door 0 14', 'Dollar 0 22', 'Finish 0 60', 'Officer 4.5 40', 'Radar -2 70'].sort();
    assert.deepEqual(byKind(await items(editor)), built);

    // A radar past the finish is deleted again; undo brings it back, redo takes it away.
    const radar = await pointAt(editor, -2, 70);
    await editor.page.mouse.click(radar.x, radar.y);
    await editor.page.click('#delete');
    const withoutRadar = built.filter((item) => !item.startsWith('Radar'));
    assert.deepEqual(byKind(await items(editor)), withoutRadar);
    await editor.page.click('#undo');
    assert.deepEqual(byKind(await items(editor)), built);
    await editor.page.click('#redo');
    assert.deepEqual(byKind(await items(editor)), withoutRadar);

    // The play-test starts past the course's first stretch: the yellow line dragged to 10.
    await dragTo(editor, { x: 0, z: 0 }, { x: 0, z: 10 });
    assert.equal((await editor.read('window.brightlaneEditor.state()')).startZ, 10);

    // The draft outlives a reload.
    await editor.page.reload();
    await waitForValue(editor, 'window.brightlaneEditor?.ready', Boolean, 'the editor after a reload', 10_000);
    assert.deepEqual(byKind(await items(editor)), withoutRadar);
    assert.equal((await editor.read('window.brightlaneEditor.state()')).startZ, 10);

    // The solver's verdict on this layout stands beside it: winnable, with its figures.
    const verdict = await waitForValue(editor, 'window.brightlaneEditor.verdict', Boolean, "the solver's verdict", 120_000);
    assert.equal(verdict.solution?.winnable, true, JSON.stringify(verdict));
    assert.equal(verdict.solution.dollars, 5, JSON.stringify(verdict));
    assert.match(await editor.read("document.getElementById('verdict-text').textContent"), /^Winnable\. Difficulty \d+ of 100; at most 5 dollars/);

    // One click plays the draft in the page: she stands at 10, walks when touched, takes the
    // door and the dollar, and wins at the finish at 60 (the shipped level's is at 90).
    await editor.page.click('#play');
    const frame = await waitForFrame(editor.page);
    const game = (expression) => frame.evaluate(`JSON.stringify(${expression})`).then((text) => (text === undefined ? undefined : JSON.parse(text)));
    const playing = await poll(() => game('window.brightlane ?? null'), (s) => s?.section === 'Game' && s.player, 'the play-test in the game', 30_000);
    assert.ok(Math.abs(playing.player.z - 10) < 0.5, `she starts at the play-test's start: ${JSON.stringify(playing.player)}`);
    const box = await editor.page.locator('#game').boundingBox();
    await editor.page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.7);
    const end = await poll(() => game('window.brightlane ?? null'), (s) => s && s.section !== 'Game', 'the end of the play-test', 30_000);
    assert.equal(end.section, 'Level_Complete', `the play-test ends: ${JSON.stringify(end)}`);
    assert.ok(end.player.z > 59 && end.player.z < 75, `won at the edited finish: ${JSON.stringify(end.player)}`);

    // The export is a level scene file the checker passes beside the shipped main scene.
    const [download] = await Promise.all([editor.page.waitForEvent('download'), editor.page.click('#export')]);
    assert.equal(download.suggestedFilename(), 'Level_01.json');
    const levels = path.join(scratch, 'levels');
    const exported = path.join(levels, 'Level_01.json');
    await download.saveAs(exported);
    await copyFile(path.join(sceneDir, 'main.json'), path.join(levels, 'main.json'));
    const check = await promisify(execFile)(await tool('brightlane-check'), [exported]).catch((error) => error);
    assert.equal(check.code ?? 0, 0, `brightlane-check ${exported}:\n${check.stdout}${check.stderr}`);
    const solve = await promisify(execFile)(await tool('brightlane-solve'), [exported]).catch((error) => error);
    assert.equal(solve.code ?? 0, 0, `brightlane-solve ${exported}:\n${solve.stdout}${solve.stderr}`);
    const scene = JSON.parse(await readFile(exported, 'utf8'));
    const names = scene.objects.find((o) => o.name === 'Course').children.map((o) => o.name);
    assert.deepEqual(names.filter((n) => !['Street', 'Road'].includes(n)), ['Door_01', 'Dollar_01', 'Officer_01', 'Finish']);
  } finally {
    await context.close();
  }
});

test('a course that two officers close across the road is judged not winnable, with the reason', async () => {
  const { context, editor } = await openEditor('closed');
  try {
    await editor.page.click('#new');
    await place(editor, 'Officer', 4.5, 30);
    await place(editor, 'Officer', -4.5, 30);
    const verdict = await waitForValue(editor, 'window.brightlaneEditor.verdict', Boolean, "the solver's verdict", 120_000);
    assert.equal(verdict.solution?.winnable, false, JSON.stringify(verdict));
    const line = await editor.read("document.getElementById('verdict-text').textContent");
    assert.equal(line, `Not winnable: ${verdict.solution.why}`);
    assert.ok(verdict.solution.why.length > 0);
  } finally {
    await context.close();
  }
});

test('an imported file that is not a level scene is refused with one line, and the draft stays', async () => {
  const { context, editor } = await openEditor('import');
  try {
    const before = await items(editor);
    const cases = [
      { name: 'broken.json', text: '{"objects": [', says: /^broken\.json: not a JSON file: / },
      { name: 'main.json', text: await readFile(path.join(sceneDir, 'main.json'), 'utf8'), says: /^main\.json: \/Course: missing$/ },
    ];
    for (const { name, text, says } of cases) {
      await editor.page.setInputFiles('#import-file', { name, mimeType: 'application/json', buffer: Buffer.from(text) });
      const line = await waitForValue(editor, "document.getElementById('status').textContent", (t) => t.startsWith(name), `the line about ${name}`, 5_000);
      assert.match(line, says);
      assert.deepEqual(await items(editor), before);
    }
    const level = await readFile(path.join(sceneDir, 'Level_02.json'), 'utf8');
    await editor.page.setInputFiles('#import-file', { name: 'Level_02.json', mimeType: 'application/json', buffer: Buffer.from(level) });
    await waitForValue(editor, "document.getElementById('status').textContent", (t) => t === 'Imported Level_02.json.', 'the import', 5_000);
    assert.equal((await items(editor)).filter((item) => item.kind === 'Radar').length, 1);
  } finally {
    await context.close();
  }
});

test('on a phone, a touch places an item and a drag with the finger moves it', async () => {
  const context = await launchBrowser(path.join(scratch, 'touch'));
  try {
    const editor = await openGame(context, `${server.url}editor/`);
    await waitForValue(editor, 'window.brightlaneEditor?.ready', Boolean, 'the editor', 10_000);
    await editor.page.tap('#new');
    await editor.page.tap('[data-tool="Dollar"]');
    const at = await pointAt(editor, 1, 20);
    await editor.touch.tap(at.x, at.y);
    assert.deepEqual(byKind(await items(editor)), ['Dollar 1 20', 'Finish 0 90']);
    const to = await pointAt(editor, -2, 40);
    await editor.touch.down(at.x, at.y);
    for (let i = 1; i <= 5; i++) await editor.touch.move(at.x + ((to.x - at.x) * i) / 5, at.y + ((to.y - at.y) * i) / 5);
    await editor.touch.up();
    assert.deepEqual(byKind(await items(editor)), ['Dollar -2 40', 'Finish 0 90']);
  } finally {
    await context.close();
  }
});

test("the service worker keeps the editor's page beside the game's: offline, each address opens its own", async () => {
  const site = await serveSite();
  const context = await launchBrowser(path.join(scratch, 'offline'), desktop);
  try {
    const page = await openGame(context, site.url);
    await waitForState(page, (s) => s?.section === 'Home', 'the home screen', 20_000);
    await waitForValue(page, 'navigator.serviceWorker.controller ? caches.keys() : []', (names) => names.length === 1, 'the service worker to keep the build');
    await page.page.goto(`${site.url}editor/`);
    await waitForValue(page, 'window.brightlaneEditor?.ready', Boolean, 'the editor', 10_000);

    await site.close();
    await context.setOffline(true);
    await page.page.goto(site.url);
    await waitForState(page, (s) => s?.section === 'Home', 'the game offline', 20_000);
    assert.equal(await page.read('document.title'), 'Bright Lane');
    await page.page.goto(`${site.url}editor/`);
    await waitForValue(page, 'window.brightlaneEditor?.ready', Boolean, 'the editor offline', 10_000);
    assert.equal(await page.read('document.title'), 'Bright Lane level editor');
  } finally {
    await context.close();
    await site.close();
  }
});

async function poll(read, predicate, what, timeout) {
  const deadline = Date.now() + timeout;
  let value;
  while (Date.now() < deadline) {
    value = await read().catch(() => undefined);
    if (predicate(value)) return value;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error(`waited ${timeout} ms for ${what}; it shows ${JSON.stringify(value)}`);
}

function waitForFrame(page) {
  return poll(async () => page.frames().find((f) => f.url().includes('?playtest')), Boolean, 'the play-test frame', 10_000);
}
