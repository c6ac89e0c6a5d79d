// What the level editor adds to the site's download (every file under editor/, raw, gzip and
// brotli as the site's .gz and .br files), and the time from navigation to the editor drawn and
// taking input in headless Chromium, over fresh browser profiles so that nothing is cached.
//
//   scripts/build-web && node bench/editor_startup.mjs [LOADS]      (default 10 loads)
//
// The editor is ready at the "brightlane-editor-ready" mark it sets on the page's performance
// timeline once it has drawn the course; its time counts from navigation start.
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { coldLoadUntilMark, serveSite, siteDir } from '../web/tests/harness.mjs';

const loads = Number(process.argv[2] ?? 10);
const editorDir = path.join(siteDir, 'editor');
const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

async function sizes() {
  const rows = [];
  for (const name of (await readdir(editorDir)).filter((n) => !/\.(gz|br)$/.test(n)).sort()) {
    const size = async (suffix) => (await readFile(path.join(editorDir, name + suffix))).length;
    rows.push({ name, raw: await size(''), gzip: await size('.gz'), br: await size('.br') });
  }
  const sum = (key) => rows.reduce((total, row) => total + row[key], 0);
  rows.push({ name: 'total', raw: sum('raw'), gzip: sum('gzip'), br: sum('br') });
  return rows;
}

const server = await serveSite();
try {
  console.log(`The editor's download (${editorDir}):`);
  for (const row of await sizes())
    console.log(`  ${row.name.padEnd(28)} ${kb(row.raw).padStart(10)} raw ${kb(row.gzip).padStart(10)} gzip ${kb(row.br).padStart(10)} brotli`);
  const times = [];
  for (let i = 0; i < loads; ++i) times.push(await coldLoadUntilMark(`${server.url}editor/`, 'brightlane-editor-ready', desktop));
  times.sort((a, b) => a - b);
  console.log(
    `Editor ready after navigation, ${loads} cold loads: median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, ` +
      `fastest ${times[0].toFixed(0)} ms, slowest ${times[times.length - 1].toFixed(0)} ms`,
  );
} finally {
  await server.close();
}
