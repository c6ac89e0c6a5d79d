// Makes the site a static host serves from emscripten's output and the page's sources:
//
//   node web/tools/build-site.mjs EMSCRIPTEN_DIR SITE_DIR
//
// - every file but the page and the service worker is named by a hash of its content
//   (brightlane.0123456789.wasm), so a host may keep it for a year and a new build never mixes
//   with an old one;
// - the page (web/index.html) learns those names and sizes, and gets a Content-Security-Policy
//   that allows its own inline script and style by their hashes and nothing from elsewhere;
// - the icons are drawn from the main scene's colours; the manifest names them;
// - the service worker (web/sw.js) learns the build's version and its files;
// - each compressible file gets a .gz and a .br beside it, for hosts that serve those as they are;
// - anything an older build left in SITE_DIR goes.
import { createHash } from 'node:crypto';
import { mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { drawIcon, encodePng, iconShapes, iconSvg } from './icons.mjs';

const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const repoDir = path.dirname(webDir);
const mainScenePath = path.join(repoDir, 'data/scenes/main.json');
const gameFiles = ['brightlane.js', 'brightlane.wasm', 'brightlane.data'];
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.svg', '.webmanifest', '.css', '.json']);

const digest = (bytes, encoding) => createHash('sha256').update(bytes).digest(encoding);

// `name` with the first ten hex digits of its content's hash before the extension, in the
// same folder.
function hashedName(name, bytes) {
  const ext = path.extname(name);
  return path.posix.join(path.posix.dirname(name), `${path.basename(name, ext)}.${digest(bytes, 'hex').slice(0, 10)}${ext}`);
}

function fill(template, values, file) {
  return template.replace(/\{\{(\w+)\}\}/g, (_, key) => {
    if (!(key in values)) throw new Error(`${file}: {{${key}}}: no such value`);
    return values[key];
  });
}

function only(text, pattern, file, what) {
  const found = [...text.matchAll(pattern)];
  if (found.length !== 1) throw new Error(`${file}: expected one ${what}, found ${found.length}`);
  return found[0][1];
}

// The policy: the page's own origin for everything, its one inline script and style by hash,
// and compiling WebAssembly (which browsers count as eval unless allowed by name).
function contentSecurityPolicy(page, file) {
  const script = only(page, /<script>([\s\S]*?)<\/script>/g, file, 'inline <script>');
  const style = only(page, /<style>([\s\S]*?)<\/style>/g, file, 'inline <style>');
  const hash = (text) => `'sha256-${digest(text, 'base64')}'`;
  return [
    "default-src 'self'",
    `script-src 'self' 'wasm-unsafe-eval' ${hash(script)}`,
    `style-src 'self' ${hash(style)}`,
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

async function icons(site) {
  const scene = JSON.parse(await readFile(mainScenePath, 'utf8'));
  const shapes = iconShapes(scene, mainScenePath);
  const svg = Buffer.from(iconSvg(shapes));
  const png = (size) => encodePng(drawIcon(shapes, size), size, size);
  return {
    svg: site.add('icon.svg', svg),
    touch: site.add('icon-180.png', png(180)),
    small: site.add('icon-192.png', png(192)),
    large: site.add('icon-512.png', png(512)),
  };
}

function manifest(page, icon, file) {
  return JSON.stringify(
    {
      id: './',
      name: 'Bright Lane',
      short_name: 'Bright Lane',
      description: only(page, /<meta name="description" content="([^"]*)">/g, file, 'meta description'),
      start_url: './',
      scope: './',
      display: 'standalone',
      orientation: 'portrait',
      theme_color: only(page, /<meta name="theme-color" content="([^"]*)">/g, file, 'theme colour'),
      background_color: only(page, /<meta name="theme-color" content="([^"]*)">/g, file, 'theme colour'),
      icons: [
        { src: icon.small, sizes: '192x192', type: 'image/png', purpose: 'any' },
        { src: icon.large, sizes: '512x512', type: 'image/png', purpose: 'any' },
        { src: icon.large, sizes: '512x512', type: 'image/png', purpose: 'maskable' },
        { src: icon.svg, sizes: 'any', type: 'image/svg+xml' },
      ],
    },
    null,
    2,
  );
}

// The files of one build, by their names in the site.
class Site {
  files = new Map();
  add(name, bytes, hashed = true) {
    const siteName = hashed ? hashedName(name, bytes) : name;
    this.files.set(siteName, bytes);
    return siteName;
  }
}

// The level editor (web/editor/) at editor/: its page, script and style, its solver's worker,
// and what it builds levels from: the first level of the main scene's list, and from the
// shipped levels in list order the first door of each slot, dollar, radar, officer and finish,
// to clone; with the game's file names, which the worker loads.
function levelList(mainScene) {
  const stack = [...mainScene.objects];
  while (stack.length) {
    const object = stack.pop();
    const control = object.components?.find((c) => c.type === 'Game_Control');
    if (control?.Levels?.length) return control.Levels;
    stack.push(...(object.children ?? []));
  }
  throw new Error(`${mainScenePath}: Game_Control: Levels: missing`);
}

async function editorCourse() {
  const levels = levelList(JSON.parse(await readFile(mainScenePath, 'utf8')));
  const scenes = [];
  for (const level of levels) scenes.push(JSON.parse(await readFile(path.join(repoDir, 'data/scenes', `${level}.json`), 'utf8')));
  const parts = { Door: {} };
  for (const scene of scenes) {
    const items = scene.objects.find((o) => o.name === 'Course')?.children ?? [];
    for (const item of items) {
      const types = new Set((item.components ?? []).map((c) => c.type));
      const door = item.components?.find((c) => c.type === 'Door');
      if (door) parts.Door[door.dressType] ??= item;
      else if (types.has('Police')) parts.Officer ??= item;
      else if (['Dollar', 'Radar', 'Finish'].includes(item.tag)) parts[item.tag] ??= item;
    }
  }
  for (const kind of ['Dollar', 'Radar', 'Officer', 'Finish']) if (!parts[kind]) throw new Error(`no shipped level has a ${kind} for the editor`);
  for (const slot of ['Top', 'Bottom', 'Shoes', 'Hair']) if (!parts.Door[slot]) throw new Error(`no shipped level has a ${slot} door for the editor`);
  return { level: levels[0], scene: scenes[0], parts };
}

const editorPolicy = [
  "default-src 'self'",
  "script-src 'self'",
  "style-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

async function editor(site, icon, game) {
  const editorDir = path.join(webDir, 'editor');
  const own = async (name) => site.add(`editor/${name}`, await readFile(path.join(editorDir, name))).slice('editor/'.length);
  const values = {
    csp: editorPolicy,
    icon_svg: icon.svg,
    editor_css: await own('editor.css'),
    course_js: await own('course.js'),
    editor_js: await own('editor.js'),
  };
  // The solver runs the game's own build in a worker: the worker's name, and the game's files.
  const solver = await own('solve-worker.js');
  const shipped = { ...(await editorCourse()), build: game, solver };
  values.course = site.add('editor/course.json', Buffer.from(JSON.stringify(shipped))).slice('editor/'.length);
  const pageFile = path.join(editorDir, 'index.html');
  site.add('editor/index.html', Buffer.from(fill(await readFile(pageFile, 'utf8'), values, pageFile)), false);
}

async function build(emscriptenDir, siteDir) {
  const site = new Site();
  const game = {};
  for (const name of gameFiles) {
    const bytes = await readFile(path.join(emscriptenDir, name));
    game[name] = { url: site.add(name, bytes), size: bytes.length };
  }
  const icon = await icons(site);

  const pageFile = path.join(webDir, 'index.html');
  const template = await readFile(pageFile, 'utf8');
  const manifestName = site.add('manifest.webmanifest', Buffer.from(manifest(template, icon, pageFile)));
  const values = { build: JSON.stringify(game), manifest: manifestName, icon_svg: icon.svg, icon_png: icon.small, icon_touch: icon.touch };
  const withoutPolicy = fill(template, { ...values, csp: '' }, pageFile);
  const page = fill(template, { ...values, csp: contentSecurityPolicy(withoutPolicy, pageFile) }, pageFile);
  site.add('index.html', Buffer.from(page), false);
  await editor(site, icon, game);

  // The worker's version covers every file of the build, so any change to it installs anew. It
  // keeps the game's files at once; the editor's only once the editor has fetched them, so a
  // player does not download the editor.
  const all = [...site.files.keys()].sort();
  const version = digest(all.map((name) => digest(site.files.get(name), 'hex')).join(' '), 'hex').slice(0, 16);
  const kept = all.filter((name) => name !== 'index.html' && !name.startsWith('editor/'));
  const workerFile = path.join(webDir, 'sw.js');
  const worker = fill(await readFile(workerFile, 'utf8'), { build: JSON.stringify({ version, files: ['./', ...kept] }) }, workerFile);
  site.add('sw.js', Buffer.from(worker), false);

  await rm(path.join(siteDir, 'editor'), { recursive: true, force: true });
  await mkdir(path.join(siteDir, 'editor'), { recursive: true });
  const written = new Set(['editor']);
  for (const [name, bytes] of site.files) {
    await writeFile(path.join(siteDir, name), bytes);
    written.add(name);
    if (!compressible.has(path.extname(name))) continue;
    await writeFile(path.join(siteDir, `${name}.gz`), gzipSync(bytes, { level: 9 }));
    const brotli = { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length };
    await writeFile(path.join(siteDir, `${name}.br`), brotliCompressSync(bytes, { params: brotli }));
    written.add(`${name}.gz`).add(`${name}.br`);
  }
  for (const entry of await readdir(siteDir)) if (!written.has(entry)) await rm(path.join(siteDir, entry), { recursive: true });
}

const [emscriptenDir, siteDir] = process.argv.slice(2);
if (!emscriptenDir || !siteDir) {
  console.error('usage: node web/tools/build-site.mjs EMSCRIPTEN_DIR SITE_DIR');
  process.exit(2);
}
try {
  await build(emscriptenDir, siteDir);
} catch (error) {
  console.error(`build-site: ${error.message}`);
  process.exit(1);
}
