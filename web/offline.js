// Makes the page work offline: registers its service worker (sw.js). When a new build's worker
// takes over a page that an older one served, the page loads again, so that it never mixes the
// files of two builds.
'use strict';

if ('serviceWorker' in navigator) {
  const servedBefore = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (servedBefore) location.reload();
  });
  // The page loads this script once its first picture is on the screen: the worker fetches
  // every file of the page when it is installed, which must not slow that picture.
  navigator.serviceWorker.register('sw.js').catch(error => console.warn(`No offline copy: ${error.message}`));
}
