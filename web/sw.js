// The page's service worker: it keeps every file of the page in a cache named by the build, so
// that after one visit the page starts without the network. The build writes its id and the
// list of files in here; a new build is therefore a new worker, which fetches the new files
// when it is installed and deletes the caches of older builds when it takes over.
'use strict';

const buildId = '@BUILD_ID@';
const cacheName = `drelmiks-${buildId}`;
const files = [
  './',
@FILES@];

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // The network, not the browser's HTTP cache: the files must be this build's.
    await cache.addAll(files.map(file => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('drelmiks-') && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// Cache first: the kept files never change within a build. The address's query is no part of
// a file's name; anything not kept goes to the network.
self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const kept = await cache.match(event.request, { ignoreSearch: true });
    return kept || fetch(event.request);
  })());
});
