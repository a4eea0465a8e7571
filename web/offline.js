// Makes the page work offline: registers its service worker (sw.js). When a new build's worker
// takes over a page that an older one served, the page loads again, so that it never mixes the
// files of two builds.
'use strict';

if ('serviceWorker' in navigator) {
  const servedBefore = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (servedBefore) location.reload();
  });
  // The worker fetches every file of the page when it is installed: that waits until the first
  // picture is on the screen (or a few seconds, where the program never shows one).
  const firstPicture = new Promise(resolve => {
    document.addEventListener('drelmiks-first-picture', resolve, { once: true });
    window.addEventListener('load', () => setTimeout(resolve, 3000));
  });
  firstPicture.then(() => {
    navigator.serviceWorker.register('sw.js').catch(error => console.warn(`No offline copy: ${error.message}`));
  });
}
