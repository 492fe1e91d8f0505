// The page's service worker: the game starts and plays with the network off after one load.
// The build writes the list below (every file the page needs, with its SHA-256), so a new
// version of any file makes a new worker, which fills a cache of its own and drops the old.
// Requests go to the network first, so the first load after a new version is served shows
// it; only when the network fails does the cache answer, and always with one version's whole
// set of files (answers from the network are never mixed into it).
const FILES = /* the build's list */ [];
const VERSION = /* the build's hash of the list */ '';
const CACHE = 'ka2048-' + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (file) => {
      const reply = await fetch(file.url, { cache: 'no-cache' });
      if (!reply.ok) throw new Error(file.url + ': HTTP status ' + reply.status);
      const digest = hex(await crypto.subtle.digest('SHA-256', await reply.clone().arrayBuffer()));
      // A file caught half-way through a new version's upload: try again on the next load.
      if (digest !== file.sha256) throw new Error(file.url + ' is not the version this worker lists');
      await cache.put(file.url, reply);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('ka2048-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      return await fetch(request);
    } catch (offline) {
      const cache = await caches.open(CACHE);
      // The page itself under any query (?seed=…), the other files by path.
      const path = url.pathname.endsWith('/') ? url.pathname + 'index.html' : url.pathname;
      const kept = await cache.match(new URL(path, self.location.href).href);
      if (kept) return kept;
      throw offline;
    }
  })());
});
