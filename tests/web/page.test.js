// The viewer's page in headless Chromium: every picture the canvas shows on a run of keys, taps
// or clicks must equal, pixel for pixel, the picture drelmiks-plate draws headless at the same
// key wait; the keyboard never traps the reader; the error box, the exit status, the reader's
// own files, links to a plate and the saved picture work as on the desktop; axe-core finds no
// accessibility violation.
//
// Needs the built page (build-web/) and the native drelmiks-plate with the sample data set
// (the native build in build/); scripts/test-web.sh builds both and runs these tests.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./server');
const { PNG } = require('pngjs');
const { launch, openPage, waitForKeyWaits, canvasPixels, readPng, pictureDifference, axeViolations, built } = require('./browser');
const { pageDir, plateTool, sampleDir } = built;

const recordSize = 81;

// The same keys by their names for drelmiks-plate --keys and for the browser's keyboard.
const keyNames = { enter: 'Enter', left: 'ArrowLeft', right: 'ArrowRight' };

// English, then every command of the bar once: the bar opens on cell 11 (exit); cells 1 to 10
// step the day, 12 to 20 choose the lysimeter, the correction and the tube; 11 ends the run.
const tour = ['right', 'enter', ...Array(10).fill('left'), 'enter'];
for (let cell = 2; cell <= 10; ++cell) tour.push('right', 'enter');
tour.push('right', 'right', 'enter');
for (let cell = 13; cell <= 20; ++cell) tour.push('right', 'enter');
tour.push(...Array(9).fill('left'), 'enter');

let server;
let chromium;
let work;
const contexts = [];

// A browser context of its own for each test, so that files one test keeps in the page's
// storage are not there for the next.
async function freshContext() {
  const context = await chromium.browser.createBrowserContext();
  contexts.push(context);
  return context;
}

// The pictures drelmiks-plate draws at each key wait of a run on `keys` over `dataDir`.
function headlessPictures(name, keys, dataDir) {
  const prefix = path.join(work, name);
  try {
    execFileSync(plateTool, ['--data', dataDir, '--keys', keys.join(','), '--out', prefix],
      { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (failure) {
    // A run that ends with a run-time error still leaves its pictures; anything else is fatal.
    if (!fs.existsSync(`${prefix}-000.png`)) throw failure;
  }
  const pictures = [];
  for (let i = 0; fs.existsSync(`${prefix}-${String(i).padStart(3, '0')}.png`); ++i)
    pictures.push(readPng(`${prefix}-${String(i).padStart(3, '0')}.png`));
  return pictures;
}

async function assertCanvasIs(page, picture, what) {
  const difference = pictureDifference(await canvasPixels(page), picture.rgba, picture.width);
  assert.equal(difference, '', `${what}: the canvas differs from the headless picture`);
}

// Holds the program's script (drelmiks.js) back from `page` until the returned function is called.
async function holdProgramScript(page) {
  let release;
  const held = new Promise(resolve => { release = resolve; });
  await page.setRequestInterception(true);
  page.on('request', async request => {
    if (request.url().endsWith('/drelmiks.js')) await held;
    request.continue();
  });
  return release;
}

async function endText(page) {
  await page.waitForFunction(() => drelmiksPage.measured.ended !== null, { timeout: 20000 });
  return page.$eval('#end-text', element => element.textContent);
}

// Puts the given files, under the program's names, into a folder of their own.
function dataFolder(name, files) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  for (const [fileName, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, fileName), bytes);
  return dir;
}

async function openOwnFiles(page, dir) {
  const runs = await page.evaluate(() => drelmiksPage.measured.runs);
  const input = await page.$('#files');
  await input.uploadFile(...fs.readdirSync(dir).map(name => path.join(dir, name)));
  await page.waitForFunction(n => drelmiksPage.measured.runs > n, { timeout: 20000 }, runs);
}

before(async () => {
  for (const needed of [path.join(pageDir, 'drelmiks.wasm'), plateTool, path.join(sampleDir, 'DRELMIKS.WN1')])
    assert.ok(fs.existsSync(needed), `${needed} is missing: run scripts/build-web.sh first`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'drelmiks-web-'));
  server = await serve(pageDir);
  chromium = await launch();
});

after(async () => {
  for (const context of contexts) await context.close().catch(() => {});
  if (chromium) await chromium.close();
  if (server) await server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('the language screen, the first plate and a tour of all twenty commands equal the headless pictures', async () => {
  const expected = headlessPictures('tour', tour, sampleDir);
  assert.equal(expected.length, tour.length, 'drelmiks-plate draws one picture before each key');
  const { page, errors } = await openPage(await freshContext(), server.url);
  await assertCanvasIs(page, expected[0], 'the language screen');
  for (let i = 0; i < tour.length - 1; ++i) {
    await page.keyboard.press(keyNames[tour[i]]);
    await waitForKeyWaits(page, i + 2);
    await assertCanvasIs(page, expected[i + 1], `after key ${i + 1} (${tour[i]})`);
  }
  await page.keyboard.press('Enter');  // the exit command
  assert.equal(await endText(page), 'Program ended (status 0)');
  assert.deepEqual(errors, []);
  await page.close();
});

test('arrows and function keys reach the program and lose their browser meaning', async () => {
  const { page } = await openPage(await freshContext(), server.url);
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', event => window.prevented.push([event.key, event.defaultPrevented]));
  });
  // Down and Up move the language highlight there and back; F5 confirms the language.
  for (const [i, key] of ['ArrowDown', 'ArrowUp', 'F5'].entries()) {
    await page.keyboard.press(key);
    await waitForKeyWaits(page, i + 2);
  }
  assert.deepEqual(await page.evaluate(() => window.prevented),
    [['ArrowDown', true], ['ArrowUp', true], ['F5', true]]);
  assert.equal(await page.evaluate(() => drelmiksPage.measured.runs), 1, 'the page was not loaded again');
  await page.close();
});

test('starting again runs the program from its language screen', async () => {
  const [languageScreen] = headlessPictures('again', ['enter'], sampleDir);
  const { page } = await openPage(await freshContext(), server.url);
  await page.keyboard.press('Enter');
  await waitForKeyWaits(page, 2);
  await page.keyboard.press('Enter');
  assert.equal(await endText(page), 'Program ended (status 0)');
  await page.click('#start-again');
  await waitForKeyWaits(page, 1);
  assert.equal(await page.$eval('#end-box', box => box.hidden), true);
  await assertCanvasIs(page, languageScreen, 'the language screen of the new run');
  await page.close();
});

function sample(name) { return fs.readFileSync(path.join(sampleDir, name)); }

// A data set whose first plate reads past the end of DRELMIKS.WN2: the box captioned "Error"
// shows the error text, the window is gone, the box is modal, and after OK or Escape the page
// shows the error's number as exit status.
for (const closeWith of ['OK', 'Escape']) {
  test(`the error box and the exit status, the box closed with ${closeWith}`, async () => {
    const status = 100;
    const dir = dataFolder(`failing-${closeWith}`, { 'DRELMIKS.WN1': sample('DRELMIKS.WN1'), 'DRELMIKS.WN2': Buffer.alloc(0) });
    const { page } = await openPage(await freshContext(), server.url);
    await openOwnFiles(page, dir);
    await waitForKeyWaits(page, 1);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#error-box[open]', { timeout: 20000 });
    assert.equal(await page.$eval('#error-box', box => box.matches(':modal')), true, 'the box is modal');
    assert.equal(await page.$eval('#error-caption', caption => caption.textContent), 'Error');
    const text = await page.$eval('#error-text', pre => pre.textContent);
    assert.match(text, new RegExp(`^Runtime error ${status} at \\$[0-9A-F]{8}\\n  \\$[0-9A-F]{8}\\n`));
    assert.equal(await page.$eval('#screen', canvas => canvas.classList.contains('closed')), true,
      'the window closes before the error box');
    assert.equal(await page.evaluate(() => drelmiksPage.measured.ended), null, 'the run waits for OK');
    if (closeWith === 'OK') await page.click('#error-ok');
    else await page.keyboard.press('Escape');
    assert.equal(await endText(page), `Program ended (status ${status})`);
    assert.equal(await page.$eval('#error-box', box => box.open), false);
    await page.close();
  });
}

test("the reader's own files open read-only and show their first plate", async () => {
  // The sample with the first plate's 93 days replaced by those a year later.
  const daily = Buffer.from(sample('DRELMIKS.WN1'));
  const firstDay = 1461;
  daily.copy(daily, firstDay * recordSize, (firstDay + 365) * recordSize, (firstDay + 365 + 93) * recordSize);
  const dir = dataFolder('own', { 'DRELMIKS.WN1': daily, 'DRELMIKS.WN2': sample('DRELMIKS.WN2') });
  const expected = headlessPictures('own', ['enter'], dir);
  const [, sampleFirstPlate] = headlessPictures('sample-first', ['enter', 'enter'], sampleDir);
  assert.notEqual(pictureDifference(expected[1].rgba, sampleFirstPlate.rgba, 640), '',
    'the changed records draw another plate than the sample');

  const { page } = await openPage(await freshContext(), server.url);
  await openOwnFiles(page, dir);
  await waitForKeyWaits(page, 1);
  assert.match(await page.$eval('#data-note', note => note.textContent), /your files/);
  const modes = await page.evaluate(() => drelmiksPage.fileModes());
  assert.deepEqual(modes, { 'DRELMIKS.WN1': 0o444, 'DRELMIKS.WN2': 0o444 });
  await page.keyboard.press('Enter');
  await waitForKeyWaits(page, 2);
  await assertCanvasIs(page, expected[1], 'the first plate of the own files');
  await page.close();
});

// --- The reader's own files --------------------------------------------------------------

const dataNote = page => page.$eval('#data-note', note => note.textContent);
const noticeText = page => page.$eval('#notice', notice => notice.textContent);

test('files chosen in two trips add up, the first trip names the missing file, a reload keeps them and Back to the sample data drops them', async () => {
  const wn1 = dataFolder('trip-1', { 'DRELMIKS.WN1': sample('DRELMIKS.WN1') });
  const wn2 = dataFolder('trip-2', { 'DRELMIKS.WN2': sample('DRELMIKS.WN2') });
  const [languageScreen] = headlessPictures('trips', ['enter'], sampleDir);
  const { page } = await openPage(await freshContext(), server.url);

  // The first trip, from the keyboard: the control is a real button that opens the chooser.
  await page.focus('#open-files');
  const choosing = page.waitForFileChooser();
  await page.evaluate(() => 0);  // a round trip: the chooser's interception is on before the key
  await page.keyboard.press('Enter');
  const chooser = await choosing;
  await chooser.accept([path.join(wn1, 'DRELMIKS.WN1')]);
  await page.waitForFunction(() => /DRELMIKS\.WN2 is missing/.test(document.getElementById('notice').textContent));
  assert.equal(await page.evaluate(() => drelmiksPage.measured.runs), 1, 'no run starts on one file');

  await openOwnFiles(page, wn2);
  await waitForKeyWaits(page, 1);
  assert.equal(await dataNote(page), 'Data: your files (DRELMIKS.WN1, DRELMIKS.WN2)');
  assert.deepEqual(await page.evaluate(() => drelmiksPage.fileModes()), { 'DRELMIKS.WN1': 0o444, 'DRELMIKS.WN2': 0o444 });

  await page.reload();
  await waitForKeyWaits(page, 1);
  assert.equal(await dataNote(page), 'Data: your files (DRELMIKS.WN1, DRELMIKS.WN2)', 'a reload keeps them');
  assert.equal(await page.evaluate(() => drelmiksPage.measured.runs), 1, 'the first run is on the kept files');

  await page.click('#sample-data');
  await page.waitForFunction(() => drelmiksPage.measured.runs === 2);
  await waitForKeyWaits(page, 1);
  assert.equal(await dataNote(page), 'Data: the sample data set');
  assert.equal(await page.$eval('#sample-data', button => button.hidden), true);
  await assertCanvasIs(page, languageScreen, 'the language screen on the sample');
  await page.reload();
  await waitForKeyWaits(page, 1);
  assert.equal(await dataNote(page), 'Data: the sample data set', 'the dropped files stay dropped');
  await page.close();
});

test('a file over the limit and a file of another name get their messages and are not read', async () => {
  const dir = path.join(work, 'refused');
  fs.mkdirSync(dir);
  const large = path.join(dir, 'DRELMIKS.WN1');
  fs.writeFileSync(large, '');
  fs.truncateSync(large, 257 * 1024 * 1024);  // sparse: nothing is written to disk
  fs.writeFileSync(path.join(dir, 'notes.txt'), 'not a data file');
  const context = await freshContext();
  const page = await context.newPage();
  // Every way a page can read a Blob, counted.
  await page.evaluateOnNewDocument(() => {
    window.blobsRead = [];
    for (const method of ['arrayBuffer', 'text', 'stream', 'slice']) {
      const original = Blob.prototype[method];
      Blob.prototype[method] = function (...args) { window.blobsRead.push(this.name || this.size); return original.apply(this, args); };
    }
    for (const method of ['readAsArrayBuffer', 'readAsText', 'readAsDataURL', 'readAsBinaryString']) {
      const original = FileReader.prototype[method];
      FileReader.prototype[method] = function (blob) { window.blobsRead.push(blob.name || blob.size); return original.call(this, blob); };
    }
  });
  await page.goto(server.url);
  await waitForKeyWaits(page, 1);
  const input = await page.$('#files');
  await input.uploadFile(large, path.join(dir, 'notes.txt'));
  await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
  const notice = await noticeText(page);
  assert.match(notice, /DRELMIKS\.WN1 was not read: it holds 257 MiB, more than the 256 MiB/);
  assert.match(notice, /notes\.txt was not read/);
  assert.deepEqual(await page.evaluate(() => window.blobsRead), []);
  assert.equal(await page.evaluate(() => drelmiksPage.measured.runs), 1);
  assert.equal(await dataNote(page), 'Data: the sample data set');
  await page.close();
});

test('files chosen before the program has loaded wait for it', async () => {
  const dir = dataFolder('early', { 'DRELMIKS.WN1': sample('DRELMIKS.WN1'), 'DRELMIKS.WN2': sample('DRELMIKS.WN2') });
  const context = await freshContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  // The program's script is held back until the files are chosen.
  const release = await holdProgramScript(page);
  // The page's script runs before the program's, which is held back.
  const navigation = page.goto(server.url);
  const input = await page.waitForSelector('#files');
  await page.waitForFunction(() => typeof drelmiksPage === 'object');
  await input.uploadFile(path.join(dir, 'DRELMIKS.WN1'), path.join(dir, 'DRELMIKS.WN2'));
  assert.equal(await page.evaluate(() => typeof createDrelmiks), 'undefined', 'the program is not loaded yet');
  release();
  await navigation;
  await waitForKeyWaits(page, 1);
  assert.equal(await dataNote(page), 'Data: your files (DRELMIKS.WN1, DRELMIKS.WN2)');
  assert.deepEqual(errors, []);
  await page.close();
});

// --- The keyboard --------------------------------------------------------------------------

test('Tab leaves the picture through every control in order and Shift+Tab comes back; neither, nor Ctrl+F, reaches the program', async () => {
  const [, englishHighlighted] = headlessPictures('tab', ['right', 'enter'], sampleDir);
  const { page } = await openPage(await freshContext(), server.url);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  const controls = await page.evaluate(() => Array.from(document.querySelectorAll('button, input, select, textarea, [tabindex]'))
    .filter(element => element.id !== 'screen' && element.tabIndex >= 0 && element.checkVisibility())
    .map(element => element.id));
  assert.ok(controls.includes('open-files') && controls.includes('link') && controls.includes('save-picture'));
  const visited = [];
  for (let i = 0; i < controls.length; ++i) {
    await page.keyboard.press('Tab');
    visited.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(visited, controls);
  await page.keyboard.down('Shift');
  for (let i = 0; i < controls.length; ++i) await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.notEqual(await page.$eval('#screen', canvas => getComputedStyle(canvas).outlineStyle), 'none', 'the focus ring shows');

  await page.keyboard.down('Control');
  await page.keyboard.press('f');
  await page.keyboard.up('Control');
  assert.equal(await page.evaluate(() => drelmiksPage.measured.keyWaits), 1, 'no key reached the program');
  await page.keyboard.press('ArrowRight');
  await waitForKeyWaits(page, 2);
  await assertCanvasIs(page, englishHighlighted, 'still the language screen, English highlighted');
  await page.close();
});

test('a held Enter on the exit ends the run once and never starts it again', async () => {
  const { page } = await openPage(await freshContext(), server.url);
  await page.keyboard.press('Enter');  // Dutch; the plate opens with the exit highlighted
  await waitForKeyWaits(page, 2);
  await page.keyboard.down('Enter');
  await endText(page);
  for (let i = 0; i < 20; ++i) await page.keyboard.down('Enter');  // the key's auto-repeats
  await page.keyboard.up('Enter');
  assert.equal(await page.evaluate(() => drelmiksPage.measured.runs), 1);
  assert.equal(await page.$eval('#end-box', box => box.hidden), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'start-again');
  await page.close();
});

// --- The picture on the screen -------------------------------------------------------------

const wholeEnlargements = [
  { width: 800, height: 600, factor: 1 },
  { width: 1920, height: 1080, factor: 2 },
];

for (const { width, height, factor } of wholeEnlargements) {
  test(`at ${width} x ${height} every picture pixel is a ${factor} x ${factor} block, the controls in view`, async () => {
    const context = await freshContext();
    const page = await context.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await page.goto(server.url);
    await waitForKeyWaits(page, 1);
    const box = await page.$eval('#screen', canvas => canvas.getBoundingClientRect().toJSON());
    assert.deepEqual([box.width, box.height], [640 * factor, 480 * factor]);
    const button = await page.$eval('#save-picture', element => element.getBoundingClientRect().toJSON());
    assert.ok(button.bottom <= height && button.right <= width, 'the controls are in view');
    const shot = PNG.sync.read(Buffer.from(await page.screenshot({
      clip: { x: box.x, y: box.y, width: box.width, height: box.height }, type: 'png',
    })));
    assert.deepEqual([shot.width, shot.height], [640 * factor, 480 * factor]);
    const picture = await canvasPixels(page);
    let wrong = 0;
    for (let y = 0; y < shot.height; ++y) {
      for (let x = 0; x < shot.width; ++x) {
        const s = (y * shot.width + x) * 4;
        const p = (Math.floor(y / factor) * 640 + Math.floor(x / factor)) * 4;
        if (shot.data[s] !== picture[p] || shot.data[s + 1] !== picture[p + 1] || shot.data[s + 2] !== picture[p + 2]) ++wrong;
      }
    }
    assert.equal(wrong, 0, 'screen pixels that differ from their picture pixel');
    await page.close();
  });
}

// On a phone the picture takes the room first and is enlarged by the largest factor that fits,
// sharp: at density 2 and more every screen pixel keeps a colour of the picture (nearest
// neighbour; a smoothed enlargement mixes them at the cells' edges). A tap on the language bar
// still does what the keys do.
const phoneScreens = [
  { what: 'on its side, density 2', width: 844, height: 390, density: 2, fills: 'height', share: 0.9 },
  { what: 'on its side, density 3', width: 844, height: 390, density: 3, fills: 'height', share: 0.9 },
  { what: 'upright, density 3', width: 390, height: 844, density: 3, fills: 'width', share: 0.95 },
];

for (const { what, width, height, density, fills, share } of phoneScreens) {
  test(`on a phone ${what} the picture fills ${share * 100} % of the ${fills}, sharp, and a tap equals the keys`, async () => {
    const expected = headlessPictures('phone', ['right', 'enter', 'enter'], sampleDir);
    const context = await freshContext();
    const page = await context.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: density, isMobile: true, hasTouch: true });
    await page.goto(server.url);
    await waitForKeyWaits(page, 1);
    const box = await page.$eval('#screen', canvas => canvas.getBoundingClientRect().toJSON());
    const filled = fills === 'height' ? box.height / height : box.width / width;
    assert.ok(filled >= share, `the picture is ${box.width} x ${box.height}, ${(filled * 100).toFixed(1)} % of the ${fills}`);
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height, 'the picture is in view');
    assert.equal(await page.$eval('#screen', canvas => getComputedStyle(canvas).imageRendering), 'pixelated');

    const picture = await canvasPixels(page);
    const colours = new Set();
    for (let i = 0; i < picture.length; i += 4) colours.add((picture[i] << 16) | (picture[i + 1] << 8) | picture[i + 2]);
    const shot = PNG.sync.read(Buffer.from(await page.screenshot({
      clip: { x: box.x, y: box.y, width: box.width, height: box.height }, type: 'png',
    })));
    assert.ok(shot.width >= Math.floor(box.width * density) - 1, `the screenshot is in device pixels (${shot.width} wide)`);
    let mixed = 0;
    for (let i = 0; i < shot.data.length; i += 4)
      if (!colours.has((shot.data[i] << 16) | (shot.data[i + 1] << 8) | shot.data[i + 2])) ++mixed;
    assert.equal(mixed, 0, 'screen pixels of a colour the picture does not have');

    const english = await onPage(page, languageCell(2));
    await page.touchscreen.tap(english.x, english.y);
    await waitForKeyWaits(page, 2);
    await assertCanvasIs(page, expected[2], 'the tap on English');
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY,
      document.documentElement.scrollWidth <= innerWidth, document.documentElement.scrollHeight <= innerHeight]),
    [0, 0, true, true]);
    await page.close();
  });
}

// --- Accessibility and saving ---------------------------------------------------------------

test('axe-core finds no violations on the language screen, on a plate, at the end of a run and with the error box', async () => {
  const { page } = await openPage(await freshContext(), server.url);
  assert.deepEqual(await page.$eval('#screen', canvas => [canvas.getAttribute('role'), canvas.tabIndex]), ['application', 0]);
  assert.deepEqual(await axeViolations(page), [], 'the language screen');
  await page.keyboard.press('Enter');
  await waitForKeyWaits(page, 2);
  assert.deepEqual(await axeViolations(page), [], 'a plate');
  await page.keyboard.press('Enter');  // the exit
  await endText(page);
  assert.deepEqual(await axeViolations(page), [], 'the end of a run');

  const dir = dataFolder('axe-error', { 'DRELMIKS.WN1': sample('DRELMIKS.WN1'), 'DRELMIKS.WN2': Buffer.alloc(0) });
  await openOwnFiles(page, dir);
  await waitForKeyWaits(page, 1);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#error-box[open]', { timeout: 20000 });
  assert.deepEqual(await axeViolations(page), [], 'the error box');
  await page.close();
});

test('Save picture downloads the plate on the screen as the export tool draws it', async () => {
  const keys = ['right', 'enter', 'left', 'enter'];  // English, then a year back from the first plate
  const expected = headlessPictures('save', keys, sampleDir);
  const context = await freshContext();
  const { page } = await openPage(context, server.url);
  for (const [i, key] of keys.entries()) {
    await page.keyboard.press(keyNames[key]);
    await waitForKeyWaits(page, i + 2);
  }
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: context.id, eventsEnabled: true });
  const done = new Promise(resolve => cdp.on('Browser.downloadProgress', event => { if (event.state === 'completed') resolve(); }));
  await page.click('#save-picture');
  await done;
  const [saved] = fs.readdirSync(downloads).filter(name => name.endsWith('.png'));
  assert.ok(saved, 'a PNG was downloaded');
  const picture = readPng(path.join(downloads, saved));
  assert.deepEqual([picture.width, picture.height], [640, 480]);
  const last = expected[keys.length];
  assert.equal(pictureDifference(picture.rgba, last.rgba, 640), '');
  await page.close();
});

// --- Presses: taps and clicks on the bars ---------------------------------------------------

// The centre of a bar's cell in picture pixels: the language bar's cells 1 to 3 and the
// command bar's cells 1 to 20.
const languageCell = cell => ({ x: 96 * (cell - 1) + 178 + 48, y: 464 });
const commandCell = cell => ({ x: (cell - 1) * 32 + 16, y: 472 });

// Where a picture pixel's centre is on the page.
async function onPage(page, { x, y }) {
  const box = await page.$eval('#screen', canvas => canvas.getBoundingClientRect().toJSON());
  return { x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480 };
}

// The tour of the keys above as presses: English, then every command, the exit last. Each press
// stands for the moves to its cell and Enter.
const tourPresses = [{ bar: languageCell, cell: 2 }];
for (let cell = 1; cell <= 20; ++cell) if (cell !== 11) tourPresses.push({ bar: commandCell, cell });
tourPresses.push({ bar: commandCell, cell: 11 });

const pressWays = [
  { what: 'taps on a phone in landscape', viewport: { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }, tap: true },
  { what: 'taps on a phone upright', viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 }, tap: true },
  { what: 'mouse clicks on a desktop', viewport: { width: 1280, height: 720, deviceScaleFactor: 1 }, tap: false },
];

for (const { what, viewport, tap } of pressWays) {
  test(`the tour of all twenty commands by ${what} equals the headless pictures, and the page never scrolls`, async () => {
    const expected = headlessPictures('tour', tour, sampleDir);
    const context = await freshContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.goto(server.url);
    await waitForKeyWaits(page, 1);
    let current = 1;  // the language bar opens on Dutch
    let keys = 0;
    for (const [i, { bar, cell }] of tourPresses.entries()) {
      if (i === 1) current = 11;  // the command bar opens on the exit
      keys += Math.abs(cell - current) + 1;
      current = cell;
      const point = await onPage(page, bar(cell));
      if (tap) await page.touchscreen.tap(point.x, point.y);
      else await page.mouse.click(point.x, point.y);
      if (i === tourPresses.length - 1) break;
      // The keys a press stands for are handed over without a wait of the page: one wait a press.
      await waitForKeyWaits(page, i + 2);
      await assertCanvasIs(page, expected[keys], `after the press on cell ${cell}`);
    }
    assert.equal(await endText(page), 'Program ended (status 0)');
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY,
      document.documentElement.scrollWidth <= innerWidth, document.documentElement.scrollHeight <= innerHeight]),
    [0, 0, true, true]);
    await page.close();
  });
}

test('a press made while the screen is drawn is discarded, as a key is', async () => {
  const expected = headlessPictures('busy', ['right', 'right', 'enter'], sampleDir);
  const { page } = await openPage(await freshContext(), server.url);
  const dutch = await onPage(page, languageCell(1));
  // A key and, in the same task, a press on Dutch: the press comes while the key is handled.
  await page.evaluate(({ x, y }) => {
    const canvas = document.getElementById('screen');
    canvas.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
    canvas.dispatchEvent(new PointerEvent('pointerdown', { clientX: x, clientY: y, isPrimary: true, pointerType: 'mouse', button: 0, bubbles: true }));
  }, dutch);
  await waitForKeyWaits(page, 2);
  await page.keyboard.press('ArrowRight');
  await waitForKeyWaits(page, 3);
  await assertCanvasIs(page, expected[2], 'the language screen with German highlighted');
  await page.close();
});

test('the live region says what the screen shows after the language choice and after three commands', async () => {
  const { page } = await openPage(await freshContext(), server.url);
  const words = () => page.$eval('#words', region => [region.getAttribute('aria-live'), region.textContent]);
  assert.deepEqual(await words(), ['polite', 'Kies een taal. Nederlands is gemarkeerd.']);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await waitForKeyWaits(page, 3);
  const [, plate] = await words();
  assert.match(plate, /^Lysimeter 3, mean of the tubes, correction off, from 1 January 1967 to \d+ April 1967\. Highlighted: exit\.$/);
  let waits = 3;
  for (const cell of [13, 17, 7]) {  // lysimeter 2, tube A, a week forward
    const point = await onPage(page, commandCell(cell));
    await page.mouse.click(point.x, point.y);
    await waitForKeyWaits(page, ++waits);
  }
  assert.match((await words())[1], /^Lysimeter 2, tube A, correction off, from 8 January 1967 to \d+ April 1967\. Highlighted: one week forward\.$/);
  await page.close();
});

// The page's first screen, drawn at build time, while the program's script is held back: on the
// sample without a link it is the program's first picture, which the run then draws the same;
// with a link (whose plate the run shows first) or with files of the reader's kept (which may
// show anything) the canvas stays empty until the run draws.
for (const { what, hash, kept, shown } of [
  { what: 'on the sample', hash: '', kept: false, shown: true },
  { what: 'with a link to a plate', hash: '#lang=en&day=1967-03-01', kept: false, shown: false },
  { what: "with the reader's files kept", hash: '', kept: true, shown: false },
]) {
  test(`the first screen before the program has loaded, ${what}`, async () => {
    const [languageScreen] = headlessPictures('first-screen', ['enter'], sampleDir);
    const context = await freshContext();
    const page = await context.newPage();
    if (kept) await page.evaluateOnNewDocument(() => localStorage.setItem('drelmiks-kept-files', '1'));
    const release = await holdProgramScript(page);
    const navigation = page.goto(server.url + hash);
    await page.waitForFunction(() => typeof drelmiksPage === 'object', { timeout: 20000 });
    assert.equal(await page.evaluate(() => typeof createDrelmiks), 'undefined', 'the program is not loaded yet');
    if (shown) {
      await assertCanvasIs(page, languageScreen, 'the first screen drawn at build time');
    } else {
      const pixels = await canvasPixels(page);
      assert.ok(pixels.every(byte => byte === 0), 'the canvas is empty');
    }
    release();
    await navigation;
    await waitForKeyWaits(page, 1);
    const { firstPicture, programPicture } = await page.evaluate(() =>
      ({ firstPicture: drelmiksPage.measured.firstPicture, programPicture: drelmiksPage.measured.programPicture }));
    if (shown) {
      await assertCanvasIs(page, languageScreen, "the program's own first picture");
      assert.ok(firstPicture < programPicture, 'the first screen came before the program drew');
    } else {
      assert.equal(firstPicture, programPicture);
    }
    await page.close();
  });
}

// --- Links to a plate ---------------------------------------------------------------------------

test('a link opens its plate as drelmiks-plate --at draws it, and Link to this plate gives it back', async () => {
  const link = 'lang=en&lysimeter=2&tube=M&cor=0&day=1967-03-01';
  execFileSync(plateTool, ['--data', sampleDir, '--at', link, '--out', path.join(work, 'at')]);
  const expected = readPng(path.join(work, 'at.png'));
  const context = await freshContext();
  const page = await context.newPage();
  await page.goto(`${server.url}#${link}`);
  await page.waitForFunction(want => drelmiksPage.shownAddress() === want, { timeout: 20000 }, link);
  await assertCanvasIs(page, expected, 'the linked plate');
  assert.equal(await noticeText(page), '', 'a good link has no problems');
  await page.click('#link');
  assert.equal(await page.$eval('#link-text', input => input.value), `${server.url}#${link}`);
  await page.close();
});

test('a link with bad parts shows its problems and opens the rest', async () => {
  const context = await freshContext();
  const page = await context.newPage();
  await page.goto(`${server.url}#lang=en&lysimeter=7&colour=red`);
  await page.waitForFunction(() => drelmiksPage.shownAddress().startsWith('lang=en&'), { timeout: 20000 });
  const notice = await noticeText(page);
  assert.match(notice, /lysimeter=7/);
  assert.match(notice, /colour/);
  await page.close();
});
