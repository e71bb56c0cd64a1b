// The page's service worker: keeps every file of one version of the game so it plays
// offline. A new version installs beside the running game and takes over at once, but the
// running game already holds its files: the new one is what the next start gets.
const VERSION = /*version*/;
const FILES = /*files*/;
const CACHE = 'tufton-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server (or the browser's own cache of the hashed files, which the
    // page has just downloaded), and every one or none.
    await cache.addAll(FILES);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('tufton-') && name !== CACHE) await caches.delete(name);
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page opens with a query (its command line) and under the bare folder too.
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === '' && request.mode === 'navigate') path = 'tufton.html';
  if (path === null) return;
  // A file fetched only when needed (the whole font, for a rare letter) is kept once it has
  // come: its name carries its hash, so it never goes stale.
  const later = !FILES.includes(path) && /^[\w-]+\.[0-9a-f]{12}\.ttf$/.test(path);
  if (!FILES.includes(path) && !later) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(path, { ignoreSearch: true });
    if (kept) return kept;
    const fetched = await fetch(request);
    if (later && fetched.ok) await cache.put(path, fetched.clone());
    return fetched;
  })());
});
