// Debian's Chromium, headless, driven by puppeteer-core, and what the tests need of the page:
// its canvas pixels, its key waits, its boxes.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Where the tests find what they compare with: the built page (build-web/) and the native build
// with its tools and the sample data set (build/).
const repo = path.resolve(__dirname, '..', '..');
const hostDir = process.env.DRELMIKS_HOST_DIR || path.join(repo, 'build');
const built = {
  pageDir: process.env.DRELMIKS_WEB_DIR || path.join(repo, 'build-web'),
  plateTool: path.join(hostDir, 'drelmiks-plate'),
  tableTool: path.join(hostDir, 'drelmiks-table'),
  sampleDir: path.join(hostDir, 'data'),
};

// A browser with a fresh profile that talks to nothing but the page's server.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'drelmiks-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`],
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page and waits until the program waits for its first key.
async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await page.goto(url);
  await waitForKeyWaits(page, 1);
  return { page, errors };
}

// Waits until the program has waited for a key `count` times in this run.
async function waitForKeyWaits(page, count) {
  await page.waitForFunction(n => drelmiksPage.measured.keyWaits >= n, { timeout: 20000 }, count);
}

// The canvas as RGBA bytes. It comes over as a PNG, which is lossless for the canvas's opaque
// pixels and a hundred times smaller than the bytes themselves.
async function canvasPixels(page) {
  const url = await page.$eval('#screen', canvas => canvas.toDataURL('image/png'));
  const png = PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  return new Uint8Array(png.data);
}

function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return { width: png.width, height: png.height, rgba: new Uint8Array(png.data) };
}

// '' when both pictures are equal; else how many pixels differ and the first few of them.
function pictureDifference(actual, expected, width) {
  if (actual.length !== expected.length) return `sizes differ: ${actual.length} and ${expected.length} bytes`;
  let differing = 0;
  const first = [];
  for (let i = 0; i < actual.length; i += 4) {
    if (actual[i] === expected[i] && actual[i + 1] === expected[i + 1] && actual[i + 2] === expected[i + 2]) continue;
    if (differing++ < 5) {
      const pixel = i / 4;
      first.push(`(${pixel % width}, ${Math.floor(pixel / width)}): ` +
        `${actual.slice(i, i + 3).join(' ')} instead of ${expected.slice(i, i + 3).join(' ')}`);
    }
  }
  return differing ? `${differing} pixels differ, the first: ${first.join('; ')}` : '';
}

// axe-core's violations on the page as it is: rule and the elements it names.
let axeSource = null;
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof axe === 'object'))) {
    axeSource ??= fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
    await page.evaluate(axeSource);
  }
  const violations = await page.evaluate(async () => (await axe.run(document)).violations);
  return violations.map(violation => `${violation.id}: ${violation.nodes.map(node => node.target.join(' ')).join(', ')}`);
}

module.exports = { built, launch, openPage, waitForKeyWaits, canvasPixels, readPng, pictureDifference, axeViolations };
