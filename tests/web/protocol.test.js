// The module's side of the page protocol, with the page's newer part played by the test: the
// link the page was opened with (address), its problems (addressProblems), the words and link
// after each changed picture (describe) and presses from takeKey. The page's own script gives
// the keys and the canvas; the test adds these calls to each run's page object.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./server');
const { launch, waitForKeyWaits, canvasPixels, readPng, pictureDifference } = require('./browser');

const repo = path.resolve(__dirname, '..', '..');
const pageDir = process.env.DRELMIKS_WEB_DIR || path.join(repo, 'build-web');
const hostDir = process.env.DRELMIKS_HOST_DIR || path.join(repo, 'build');
const plateTool = path.join(hostDir, 'drelmiks-plate');
const sampleDir = path.join(hostDir, 'data');

let server;
let chromium;
let work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'drelmiks-protocol-'));
  server = await serve(pageDir);
  chromium = await launch();
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// Opens the page with `address` as the link its runs get; window.said collects what describe
// hears, window.problems what addressProblems hears, and window.press(x, y) presses the picture.
async function openWithLink(address) {
  const page = await chromium.browser.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await page.evaluateOnNewDocument(link => {
    window.said = [];
    window.problems = [];
    const presses = [];
    let wake = null;
    window.press = (x, y) => {
      presses.push({ press: true, x, y });
      if (wake) { const resolve = wake; wake = null; resolve(); }
    };
    let create;
    Object.defineProperty(window, 'createDrelmiks', {
      configurable: true,
      get() { return create; },
      set(made) {
        create = options => {
          const run = options.page;
          const takeKey = run.takeKey.bind(run);
          const keyArrived = run.keyArrived.bind(run);
          run.address = () => link;
          run.addressProblems = text => window.problems.push(text);
          run.describe = (words, address) => window.said.push({ words, address });
          run.takeKey = () => (presses.length ? presses.shift() : takeKey());
          run.keyArrived = () => {
            const key = keyArrived();
            if (presses.length) return Promise.resolve();
            return new Promise(resolve => { wake = resolve; key.then(resolve); });
          };
          return made(options);
        };
      },
    });
  }, address);
  await page.goto(server.url);
  await waitForKeyWaits(page, 1);
  return { page, errors };
}

function linkPicture(name, address) {
  const out = path.join(work, name);
  execFileSync(plateTool, ['--data', sampleDir, '--at', address, '--out', out], { stdio: 'ignore' });
  return readPng(`${out}.png`);
}

async function assertCanvasIs(page, picture, what) {
  const difference = pictureDifference(await canvasPixels(page), picture.rgba, picture.width);
  assert.equal(difference, '', `${what}: the canvas differs from the headless picture`);
}

const said = page => page.evaluate(() => window.said);

test('a link is followed to the picture of drelmiks-plate --at, and the page hears its words and link', async () => {
  const address = 'lang=en&lysimeter=2&day=1967-03-01';
  const { page, errors } = await openWithLink(address);
  await assertCanvasIs(page, linkPicture('link', address), 'the link\'s plate');
  const last = (await said(page)).at(-1);
  assert.equal(last.address, 'lang=en&lysimeter=2&tube=M&cor=0&day=1967-03-01');
  assert.match(last.words, /^Lysimeter 2, mean of the tubes, correction off, from 1 March 1967 to 1 June 1967\./);
  assert.deepEqual(await page.evaluate(() => window.problems), []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a press on a command cell does what its keys do; a press elsewhere does nothing', async () => {
  const { page } = await openWithLink('');
  assert.deepEqual((await said(page)).at(-1),
    { words: 'Kies een taal. Nederlands is gemarkeerd.', address: 'lang=nl' });
  await page.evaluate(() => window.press(300, 464));  // English
  await waitForKeyWaits(page, 2);
  assert.equal((await said(page)).at(-1).address, 'lang=en&lysimeter=3&tube=M&cor=0&day=1967-01-01');
  const heard = (await said(page)).length;
  await page.evaluate(() => window.press(100, 200));  // on the plate, not on the bar
  await waitForKeyWaits(page, 3);
  assert.equal((await said(page)).length, heard, 'a press off the bars changes nothing');
  await page.evaluate(() => window.press(12 * 32 + 16, 472));  // lysimeter 2, cell 13
  await waitForKeyWaits(page, 4);
  assert.equal((await said(page)).at(-1).words,
    'Lysimeter 2, mean of the tubes, correction off, from 1 January 1967 to 3 April 1967. Highlighted: lysimeter 2.');
  await page.close();
});

test('a link with bad parts tells the page its problems and follows the good ones', async () => {
  const { page } = await openWithLink('#lang=de&lysimeter=7&tube=A');
  assert.deepEqual(await page.evaluate(() => window.problems),
    ['lysimeter=7: the lysimeters are 1 to 4; left out\n']);
  assert.equal((await said(page)).at(-1).address, 'lang=de&lysimeter=3&tube=A&cor=0&day=1967-01-01');
  await page.close();
});
