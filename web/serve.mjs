// A small static file server for the built site (build/web/site), as a static host would
// serve it: files named by their content's hash are kept for a year, the page and the service
// worker are checked on every visit, and each file goes out precompressed (the .br or .gz the
// site build writes beside it) when the browser accepts that encoding. GET and HEAD only, files
// inside the site folder only; a folder's address without its slash (/editor) is sent to the folder's page.
//
//   node web/serve.mjs [SITE_DIR] [PORT]      (defaults: build/web/site, 8080; 127.0.0.1 only)
//
// The browser tests and benchmarks start the same server with serveSite().
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Precompressed variants, best first, by their Accept-Encoding token and file suffix.
const encodings = [
  { token: 'br', suffix: '.br' },
  { token: 'gzip', suffix: '.gz' },
];

// The site build names every file but the page and the service worker by a hash of its content
// (brightlane.0123456789.wasm), so such a file never changes and may be kept for good.
const hashedName = /\.[0-9a-f]{10}\.[a-z]+$/;

export function cacheControl(file) {
  return hashedName.test(path.basename(file)) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

function accepted(request) {
  const header = String(request.headers['accept-encoding'] ?? '');
  return new Set(header.split(',').map((part) => part.split(';')[0].trim().toLowerCase()));
}

async function fileInfo(file) {
  const info = await stat(file).catch(() => null);
  return info?.isFile() ? info : null;
}

// The file to send for a request: the path inside `root`, and its best precompressed variant.
async function resolve(root, request) {
  const url = new URL(request.url, 'http://localhost');
  let name;
  try {
    name = decodeURIComponent(url.pathname);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, name);
  if (file.startsWith(root + path.sep) && (await fileInfo(path.join(file, 'index.html')))) return { folder: file };
  const type = contentTypes[path.extname(file)];
  if (!file.startsWith(root + path.sep) || !type) return null;
  const plain = await fileInfo(file);
  if (!plain) return null;
  const wanted = accepted(request);
  for (const { token, suffix } of encodings) {
    if (!wanted.has(token)) continue;
    const info = await fileInfo(file + suffix);
    if (info) return { file: file + suffix, info, type, encoding: token, name: file };
  }
  return { file, info: plain, type, encoding: null, name: file };
}

function handler(root) {
  return async (request, response) => {
    const found = request.method === 'GET' || request.method === 'HEAD' ? await resolve(root, request) : null;
    if (!found) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    // A folder's address without its slash (/editor) goes to the folder's page; the address is
    // made from the folder's place in the site, never from the request's text.
    if (found.folder) {
      const location = `/${path.relative(root, found.folder).split(path.sep).join('/')}/`;
      response.writeHead(301, { Location: location, 'Content-Type': 'text/plain; charset=utf-8' }).end(`see ${location}\n`);
      return;
    }
    const headers = {
      'Content-Type': found.type,
      'Content-Length': found.info.size,
      'Cache-Control': cacheControl(found.name),
      'Last-Modified': found.info.mtime.toUTCString(),
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (found.encoding) headers['Content-Encoding'] = found.encoding;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else createReadStream(found.file).pipe(response);
  };
}

// Serves `root` on 127.0.0.1 at `port` (0: a free one). Resolves to the site's address and a
// close() that also ends the connections browsers keep open, so a closed server is really gone.
export async function serveSite(root, port = 0) {
  root = path.resolve(root);
  if (!(await fileInfo(path.join(root, 'index.html'))))
    throw new Error(`${root}/index.html is missing: build the web game first (scripts/build-web)`);
  const server = createServer(handler(root));
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', done);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () =>
      new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const repoDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const root = process.argv[2] ?? path.join(repoDir, 'build/web/site');
  const port = Number(process.argv[3] ?? 8080);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve.mjs: ${process.argv[3]}: not a port number`);
    process.exit(2);
  }
  try {
    const site = await serveSite(root, port);
    console.log(`Bright Lane: ${site.url}`);
  } catch (error) {
    console.error(`serve.mjs: ${error.message}`);
    process.exit(1);
  }
}
