// What a phone downloads to play the web game (raw, gzip and brotli, as the site's .gz and .br files), and the time from navigation to
// the game's first drawn frame in headless Chromium, over fresh browser profiles so that
// nothing is cached.
//
//   scripts/build-web && node bench/web_startup.mjs [LOADS]      (default 10 loads)
//
// The first frame is the "brightlane-first-frame" mark the game sets on the page's
// performance timeline once its first frame is drawn; its time counts from navigation start.
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { coldLoadUntilMark, serveSite, siteDir } from '../web/tests/harness.mjs';

// What a first visit downloads: the page, the game's files and the service worker; the icons and
// the manifest are the browser's business (fetched for installing, not to play).
const downloaded = /^(index\.html|sw\.js|brightlane\.[0-9a-f]{10}\.(js|wasm|data))$/;
const loads = Number(process.argv[2] ?? 10);

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

async function sizes() {
  const rows = [];
  for (const name of (await readdir(siteDir)).filter((n) => downloaded.test(n)).sort()) {
    const bytes = await readFile(path.join(siteDir, name));
    const brotli = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
    rows.push({ name, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length, br: brotli.length });
  }
  rows.push({
    name: 'total',
    raw: rows.reduce((sum, r) => sum + r.raw, 0),
    gzip: rows.reduce((sum, r) => sum + r.gzip, 0),
    br: rows.reduce((sum, r) => sum + r.br, 0),
  });
  return rows;
}

const server = await serveSite();
try {
  console.log(`Download (${siteDir}):`);
  for (const row of await sizes()) {
    console.log(`  ${row.name.padEnd(28)} ${kb(row.raw).padStart(10)} raw ${kb(row.gzip).padStart(10)} gzip ${kb(row.br).padStart(10)} brotli`);
  }
  const times = [];
  for (let i = 0; i < loads; ++i) times.push(await coldLoadUntilMark(server.url, 'brightlane-first-frame'));
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(
    `First frame after navigation, ${loads} cold loads: median ${median.toFixed(0)} ms, ` +
      `fastest ${times[0].toFixed(0)} ms, slowest ${times[times.length - 1].toFixed(0)} ms`,
  );
} finally {
  await server.close();
}
