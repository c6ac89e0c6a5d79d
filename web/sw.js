// Bright Lane's service worker: keeps the game, so that after the first visit it starts
// without a network. The site build fills in the build's version and its files; every file
// but the page is named by its content's hash.
//
// - A page (the game's, the level editor's) comes from the network when there is one, so a new
//   build plays on the next visit, and is kept; offline, that page as last kept.
// - Everything else comes from the cache first (a hashed name never changes its content), else
//   from the network and is kept: so a new build's files are kept as that visit loads them, and
//   its page offline finds them, whenever the browser gets round to checking the worker itself.
// - Installing keeps the whole build at once; a new build's worker takes over at once and drops
//   the files of older builds.
'use strict';

const build = {{build}};
const cacheName = `brightlane-${build.version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(build.files))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('brightlane-') && name !== cacheName).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// A response worth keeping: a whole, successful one from this site.
function keep(request, response) {
  if (response.ok && response.type === 'basic' && response.status === 200) {
    const copy = response.clone();
    caches.open(cacheName).then((cache) => cache.put(request, copy));
  }
  return response;
}

// A page is kept by its address without the query: the game's ('./', also when it opens for a
// play-test) and the level editor's ('editor/') each stand for themselves.
function pageAddress(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return url.href;
}

function fromNetworkElsePage(request) {
  const page = pageAddress(request);
  return fetch(request).then(
    (response) => keep(page, response),
    () => caches.match(page, { cacheName }).then((kept) => kept ?? Response.error()),
  );
}

function fromCacheElseNetwork(request) {
  return caches.match(request, { cacheName }).then((kept) => kept ?? fetch(request).then((response) => keep(request, response)));
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? fromNetworkElsePage(request) : fromCacheElseNetwork(request));
});
