// The viewer's page in headless Chromium: every picture the canvas shows on a run of keys must
// equal, pixel for pixel, the picture drelmiks-plate draws headless at the same key wait; the
// error box, the exit status and the reader's own files work as on the desktop.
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
const { launch, openPage, waitForKeyWaits, canvasPixels, readPng, pictureDifference } = require('./browser');

const repo = path.resolve(__dirname, '..', '..');
const pageDir = process.env.DRELMIKS_WEB_DIR || path.join(repo, 'build-web');
const hostDir = process.env.DRELMIKS_HOST_DIR || path.join(repo, 'build');
const plateTool = path.join(hostDir, 'drelmiks-plate');
const sampleDir = path.join(hostDir, 'data');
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
  if (chromium) await chromium.close();
  if (server) await server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('the language screen, the first plate and a tour of all twenty commands equal the headless pictures', async () => {
  const expected = headlessPictures('tour', tour, sampleDir);
  assert.equal(expected.length, tour.length, 'drelmiks-plate draws one picture before each key');
  const { page, errors } = await openPage(chromium.browser, server.url);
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
  const { page } = await openPage(chromium.browser, server.url);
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
  const { page } = await openPage(chromium.browser, server.url);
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

// Data sets that end the run with a run-time error: the box captioned "Error" shows the error
// text, the window is gone, and after OK the page shows the error's number as exit status.
const failingData = [
  { what: 'a missing DRELMIKS.WN2', files: () => ({ 'DRELMIKS.WN1': sample('DRELMIKS.WN1') }), keys: [], status: 2 },
  {
    what: 'an empty DRELMIKS.WN2 that the first plate reads past',
    files: () => ({ 'DRELMIKS.WN1': sample('DRELMIKS.WN1'), 'DRELMIKS.WN2': Buffer.alloc(0) }),
    keys: ['Enter'],
    status: 100,
  },
];

function sample(name) { return fs.readFileSync(path.join(sampleDir, name)); }

for (const { what, files, keys, status } of failingData) {
  test(`the error box and the exit status: ${what}`, async () => {
    const dir = dataFolder(`failing-${status}`, files());
    const { page } = await openPage(chromium.browser, server.url);
    await openOwnFiles(page, dir);
    if (keys.length) await waitForKeyWaits(page, 1);
    for (const key of keys) await page.keyboard.press(key);
    await page.waitForSelector('#error-box:not([hidden])', { timeout: 20000 });
    assert.equal(await page.$eval('#error-caption', caption => caption.textContent), 'Error');
    const text = await page.$eval('#error-text', pre => pre.textContent);
    assert.match(text, new RegExp(`^Runtime error ${status} at \\$[0-9A-F]{8}\\n  \\$[0-9A-F]{8}\\n`));
    assert.equal(await page.$eval('#screen', canvas => canvas.classList.contains('closed')), true,
      'the window closes before the error box');
    assert.equal(await page.evaluate(() => drelmiksPage.measured.ended), null, 'the run waits for OK');
    await page.click('#error-ok');
    assert.equal(await endText(page), `Program ended (status ${status})`);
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

  const { page } = await openPage(chromium.browser, server.url);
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
