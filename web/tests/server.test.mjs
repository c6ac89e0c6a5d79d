// The site's file server (web/serve.mjs, what scripts/web runs): each file precompressed as the
// browser accepts, hashed files kept for a year and the rest checked every visit, and nothing
// outside the site. Build the site first (scripts/build-web).
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { gunzipSync, brotliDecompressSync } from 'node:zlib';
import { serveSite, siteDir } from './harness.mjs';

let server;
let wasmName;
before(async () => {
  server = await serveSite();
  wasmName = (await readdir(siteDir)).find((name) => /^brightlane\.[0-9a-f]{10}\.wasm$/.test(name));
});
after(() => server?.close());

// One raw request: status, headers and the body as sent (still compressed).
function get(pathname, { method = 'GET', encoding } = {}) {
  return new Promise((resolve, reject) => {
    const headers = encoding ? { 'Accept-Encoding': encoding } : {};
    const req = request(new URL(server.url), { method, path: pathname, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

const decode = { gzip: gunzipSync, br: brotliDecompressSync, undefined: (bytes) => bytes };

test('files go out in the best encoding the browser accepts, each the same bytes as the plain file', async () => {
  const cases = [
    { file: 'WASM', encoding: 'gzip, deflate, br', sent: 'br' },
    { file: 'WASM', encoding: 'gzip, deflate', sent: 'gzip' },
    { file: 'WASM', encoding: undefined, sent: undefined },
    { file: 'index.html', encoding: 'br;q=1.0, gzip;q=0.8', sent: 'br' },
    { file: 'sw.js', encoding: 'identity', sent: undefined },
  ];
  for (const { file, encoding, sent } of cases) {
    const name = file === 'WASM' ? wasmName : file;
    const response = await get(`/${name}`, { encoding });
    assert.equal(response.status, 200, name);
    assert.equal(response.headers['content-encoding'], sent, `${name} for "${encoding}"`);
    assert.equal(response.headers.vary, 'Accept-Encoding');
    assert.equal(Number(response.headers['content-length']), response.body.length);
    assert.deepEqual(decode[sent](response.body), await readFile(path.join(siteDir, name)), `${name} as ${sent}`);
  }
});

test('hashed files are kept for a year; the page, the worker and the bare address are checked each visit', async () => {
  const cases = [
    { path: 'WASM', cache: 'public, max-age=31536000, immutable', type: 'application/wasm' },
    { path: '/', cache: 'no-cache', type: 'text/html; charset=utf-8' },
    { path: '/index.html', cache: 'no-cache', type: 'text/html; charset=utf-8' },
    { path: '/sw.js', cache: 'no-cache', type: 'text/javascript; charset=utf-8' },
  ];
  for (const { path: pathname, cache, type } of cases) {
    const response = await get(pathname === 'WASM' ? `/${wasmName}` : pathname, { method: 'HEAD' });
    assert.equal(response.status, 200, pathname);
    assert.equal(response.headers['cache-control'], cache, pathname);
    assert.equal(response.headers['content-type'], type, pathname);
    assert.equal(response.body.length, 0, 'HEAD sends no body');
  }
});

test("a folder's address without its slash goes to the folder's page, on this site only", async () => {
  for (const pathname of ['/editor', '/./editor', '/x/../editor']) {
    const response = await get(pathname);
    assert.equal(response.status, 301, pathname);
    assert.equal(response.headers.location, '/editor/', pathname);
  }
  const page = await get('/editor/');
  assert.equal(page.status, 200);
  assert.match(page.body.toString(), /<title>Bright Lane level editor<\/title>/);
});

test('nothing outside the site, nor of an unknown kind, nor but GET and HEAD', async () => {
  const cases = [
    { path: '/../package.json' },
    { path: '/%2e%2e/package.json' },
    { path: '/..%2f..%2fweb%2fpackage.json' },
    { path: '/%E0%A4%A' },
    { path: '/missing.js' },
    { path: `/index.html.gz` },
    { path: '/index.html', method: 'POST' },
  ];
  for (const { path: pathname, method } of cases) {
    const response = await get(pathname, { method });
    assert.equal(response.status, 404, `${method ?? 'GET'} ${pathname}`);
  }
});
