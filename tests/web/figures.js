// The browser build's figures: the first picture after navigation (from the network in a fresh
// context, and from the offline cache), key-to-canvas inside the page, the script time of an
// idle page and the gzip sizes of the files a reader downloads.
// Prints them; it asserts nothing (the tests in page.test.js do that).
// Usage: node figures.js [folder of the built page, default build-web]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve } = require('./server');
const { launch, openPage, waitForKeyWaits } = require('./browser');

const pageDir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const loads = 9;
const arrowKeys = 60;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ms = value => `${value.toFixed(2)} ms`;

async function main() {
  const server = await serve(pageDir);
  const chromium = await launch();
  try {
    // From the network: each load in a context of its own, with no cache and no worker.
    const firstPictures = [];
    for (let i = 0; i < loads; ++i) {
      const context = await chromium.browser.createBrowserContext();
      const { page } = await openPage(context, server.url);
      firstPictures.push(await page.evaluate(() => drelmiksPage.measured.firstPicture));
      await context.close();
    }
    // From the offline cache: reloads with the network off, once the service worker has kept
    // the files.
    const cachedPictures = [];
    {
      const context = await chromium.browser.createBrowserContext();
      const { page } = await openPage(context, server.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
      await page.setOfflineMode(true);
      for (let i = 0; i < loads; ++i) {
        await page.reload();
        await waitForKeyWaits(page, 1);
        cachedPictures.push(await page.evaluate(() => drelmiksPage.measured.firstPicture));
      }
      await context.close();
    }

    const { page } = await openPage(chromium.browser, server.url);
    await page.keyboard.press('Enter');  // the first plate
    let waits = 2;
    await waitForKeyWaits(page, waits);
    const before = await page.evaluate(() => drelmiksPage.measured.keyToCanvas.length);
    for (let i = 0; i < arrowKeys; ++i) {
      await page.keyboard.press(i % 2 ? 'ArrowLeft' : 'ArrowRight');
      await waitForKeyWaits(page, ++waits);
    }
    const arrows = (await page.evaluate(() => drelmiksPage.measured.keyToCanvas)).slice(before);
    // One day forward from the bar's exit cell: a whole new plate per key.
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');  // cell 6, +1 day
    waits += 5;
    await waitForKeyWaits(page, waits);
    const platesFrom = await page.evaluate(() => drelmiksPage.measured.keyToCanvas.length);
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press('Enter');
      await waitForKeyWaits(page, ++waits);
    }
    const plates = (await page.evaluate(() => drelmiksPage.measured.keyToCanvas)).slice(platesFrom);

    const client = await page.createCDPSession();
    await client.send('Performance.enable');
    const scriptTime = async () => (await client.send('Performance.getMetrics')).metrics
      .find(metric => metric.name === 'ScriptDuration').value;
    const idleFrom = await scriptTime();
    await new Promise(resolve => setTimeout(resolve, 2000));
    const idleScript = (await scriptTime()) - idleFrom;

    console.log(`first picture after navigation: median ${ms(median(firstPictures))} of ${loads} loads ` +
      `(${ms(Math.min(...firstPictures))} to ${ms(Math.max(...firstPictures))})`);
    console.log(`first picture from the offline cache: median ${ms(median(cachedPictures))} of ${loads} loads ` +
      `(${ms(Math.min(...cachedPictures))} to ${ms(Math.max(...cachedPictures))})`);
    console.log(`key to canvas, arrow in the command bar: median ${ms(median(arrows))} of ${arrows.length} keys`);
    console.log(`key to canvas, a new plate (+1 day): median ${ms(median(plates))} of ${plates.length} keys`);
    console.log(`script time of the page waiting for a key, over 2 s: ${ms(idleScript * 1000)}`);
  } finally {
    await chromium.close();
    await server.close();
  }
  // What a first visit loads: the page and its program, then what the service worker keeps
  // (the tables module and the icons); the tables module is otherwise fetched only when used.
  const loaded = ['index.html', 'page.css', 'page.js', 'zip.js', 'tables.js', 'offline.js', 'drelmiks.js',
    'drelmiks.wasm', 'drelmiks.data', 'manifest.webmanifest', 'sw.js'];
  const kept = ['drelmiks-table.js', 'drelmiks-table.wasm', 'icon-192.png', 'icon-512.png'];
  const sizes = files => {
    let total = 0;
    for (const file of files) {
      const bytes = fs.readFileSync(path.join(pageDir, file));
      const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
      total += gzipped;
      console.log(`${file}: ${bytes.length} bytes, gzip -9 ${gzipped} bytes`);
    }
    return total;
  };
  const pageTotal = sizes(loaded);
  const keptTotal = sizes(kept);
  console.log(`gzip -9 of everything the page loads to its first picture: ${pageTotal} bytes; ` +
    `with what the service worker keeps besides: ${pageTotal + keptTotal} bytes`);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
