// The floor page's worker: keeps the page, and serves it from its cache first.
'use strict';
self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open('floor');
    await cache.add(new Request('./', { cache: 'reload' }));
    await self.skipWaiting();
  })());
});
self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', event => {
  event.respondWith((async () => (await caches.match(event.request, { ignoreSearch: true })) || fetch(event.request))());
});
