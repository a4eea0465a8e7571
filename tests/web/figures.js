// The browser build's figures: the first picture after navigation against a floor page's
// (tests/web/floor: one 640 x 480 ImageData put on a canvas by an inline script), loads of the
// two alternating, each in a fresh context, from the network and from the offline cache; where
// the page's start goes (its marks and the arrival of its files); key-to-canvas inside the page,
// the script time of an idle page and the gzip sizes of the files a reader downloads.
// Prints them; it asserts nothing (the tests in page.test.js do that).
// Usage: node figures.js [folder of the built page, default build-web]; DRELMIKS_LOADS sets the
// number of loads of each kind (15).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve } = require('./server');
const { launch, openPage, waitForKeyWaits } = require('./browser');

const pageDir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const loads = Number(process.env.DRELMIKS_LOADS || 15);
const arrowKeys = 60;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ms = value => `${value.toFixed(2)} ms`;
const load = () => os.loadavg().map(value => value.toFixed(2)).join(' ');

// The page's first picture (the first screen drawn at build time, where the page shows it), the
// program's own and where the start went: ms after navigation of the HTML's arrival, of each of
// the page's marks and of each file's arrival before the program's picture.
async function pageStart(page) {
  await waitForKeyWaits(page, 1);
  return page.evaluate(() => {
    const { firstPicture: first, programPicture: own } = drelmiksPage.measured;
    const steps = { 'index.html arrived': performance.getEntriesByType('navigation')[0].responseEnd };
    for (const mark of performance.getEntriesByType('mark')) if (mark.startTime <= own) steps[mark.name] = mark.startTime;
    for (const file of performance.getEntriesByType('resource')) {
      if (file.responseEnd <= own) steps[`${file.name.replace(/^.*\//, '')} arrived`] = file.responseEnd;
    }
    steps['first picture'] = first;
    steps["the program's own first picture"] = own;
    return { first, own, steps };
  });
}

async function floorStart(page) {
  await page.waitForFunction(() => window.firstPicture !== undefined, { timeout: 20000 });
  return { first: await page.evaluate(() => window.firstPicture), steps: {} };
}

// One load in a fresh context: from the network (no cache, no worker), or from the offline
// cache (after a first visit, once the worker controls the page, reloaded with the network off).
async function timeLoad(browser, url, started, cached) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(url);
    const fromNetwork = await started(page);
    if (!cached) return fromNetwork;
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    await page.setOfflineMode(true);
    await page.reload();
    return await started(page);
  } finally {
    await context.close();
  }
}

function printStarts(what, pageLoads, floorLoads) {
  const firsts = list => list.map(loaded => loaded.first);
  const pageMedian = median(firsts(pageLoads));
  const floorMedian = median(firsts(floorLoads));
  const range = list => `${ms(Math.min(...firsts(list)))} to ${ms(Math.max(...firsts(list)))}`;
  console.log(`first picture ${what}, medians of ${pageLoads.length} alternating loads: ` +
    `page ${ms(pageMedian)} (${range(pageLoads)}), floor ${ms(floorMedian)} (${range(floorLoads)}), ` +
    `ratio ${(pageMedian / floorMedian).toFixed(2)}`);
  const ownMedian = median(pageLoads.map(loaded => loaded.own));
  console.log(`  the program's own first picture ${what}: median ${ms(ownMedian)}, ` +
    `${(ownMedian / floorMedian).toFixed(2)} times the floor's first picture`);
  const names = [...new Set(pageLoads.flatMap(loaded => Object.keys(loaded.steps)))];
  const steps = names.map(name => [name, median(pageLoads.map(loaded => loaded.steps[name] ?? NaN).filter(Number.isFinite))]);
  steps.sort((a, b) => a[1] - b[1]);
  for (const [name, at] of steps) console.log(`  ${ms(at)}  ${name}`);
}

async function main() {
  const server = await serve(pageDir, { '/floor/': path.join(__dirname, 'floor') });
  const floorUrl = `${server.url}floor/`;
  const chromium = await launch();
  try {
    console.log(`load average before: ${load()}`);
    const starts = { network: { page: [], floor: [] }, cache: { page: [], floor: [] } };
    for (let i = 0; i < loads; ++i) {
      const order = i % 2 ? ['floor', 'page'] : ['page', 'floor'];
      for (const [kind, cached] of [['network', false], ['cache', true]]) {
        for (const which of order) {
          const started = which === 'page' ? pageStart : floorStart;
          starts[kind][which].push(await timeLoad(chromium.browser, which === 'page' ? server.url : floorUrl, started, cached));
        }
      }
    }
    console.log(`load average after: ${load()}`);
    printStarts('after navigation', starts.network.page, starts.network.floor);
    printStarts('from the offline cache', starts.cache.page, starts.cache.floor);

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

    // The overview: from the click that opens it to its chart with the plate's mark (its script,
    // style sheet and module fetched, the overview computed and drawn), then, with it open, from
    // a key's event to the mark over the new plate's days, a day further each.
    const opening = await page.evaluate(() => new Promise(resolve => {
      const clicked = performance.now();
      document.getElementById('show-overview').click();
      const drawn = () => {
        const mark = document.querySelector('#overview-chart .plate-mark');
        if (mark && mark.getAttribute('visibility') === 'visible') resolve(performance.now() - clicked);
        else requestAnimationFrame(drawn);
      };
      drawn();
    }));
    await page.evaluate(() => {
      window.markTimes = [];
      let keyAt = null;
      document.getElementById('screen').addEventListener('keydown', event => { keyAt = event.timeStamp; }, true);
      new MutationObserver(() => { if (keyAt !== null) window.markTimes.push(performance.now() - keyAt); keyAt = null; })
        .observe(document.querySelector('#overview-chart .plate-mark'), { attributes: true, attributeFilter: ['x'] });
    });
    await page.focus('#screen');
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press('Enter');
      await waitForKeyWaits(page, ++waits);
      await page.waitForFunction(n => window.markTimes.length >= n, { timeout: 5000 }, i + 1);
    }
    const marks = await page.evaluate(() => window.markTimes);

    console.log(`key to canvas, arrow in the command bar: median ${ms(median(arrows))} of ${arrows.length} keys`);
    console.log(`key to canvas, a new plate (+1 day): median ${ms(median(plates))} of ${plates.length} keys`);
    console.log(`script time of the page waiting for a key, over 2 s: ${ms(idleScript * 1000)}`);
    console.log(`the overview, from the click that opens it to its chart: ${ms(opening)}`);
    console.log(`key to the overview's mark, a new plate (+1 day): median ${ms(median(marks))} of ${marks.length} keys`);
  } finally {
    await chromium.close();
    await server.close();
  }
  // What the first picture needs; then what a first visit loads after it (the helpers, the
  // manifest and the service worker) and what the worker keeps besides (the tables and overview
  // modules, which are otherwise fetched only when used, and the icons).
  const loaded = ['index.html', 'drelmiks.js', 'drelmiks.wasm', 'sample.tar.gz'];
  const kept = ['zip.js', 'tables.js', 'offline.js', 'manifest.webmanifest', 'sw.js',
    'drelmiks-table.js', 'drelmiks-table.wasm', 'overview.js', 'overview.css', 'drelmiks-overview.js',
    'drelmiks-overview.wasm', 'icon-192.png', 'icon-512.png'];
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
    `with what it loads after it and the service worker keeps besides: ${pageTotal + keptTotal} bytes`);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
