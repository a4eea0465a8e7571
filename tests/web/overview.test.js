// The overview of the record in the page, in headless Chromium: a click, a tap or Enter on a
// month opens the plate drelmiks-plate --at draws for that month's first day; the mark follows
// the plate; the chart says the same words as drelmiks-plate --overview, in the chosen language;
// it can be used by keyboard alone, axe-core finds no violation, and on a phone it scrolls
// sideways inside itself while the page never scrolls.
//
// Needs the built page (build-web/) and the native drelmiks-plate with the sample data set
// (build/); scripts/test-web.sh builds both and runs these tests.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./server');
const { launch, waitForKeyWaits, canvasPixels, readPng, pictureDifference, axeViolations, built } = require('./browser');
const { pageDir, plateTool, sampleDir } = built;


let server;
let chromium;
let work;

before(async () => {
  for (const needed of [path.join(pageDir, 'drelmiks-overview.wasm'), plateTool, path.join(sampleDir, 'DRELMIKS.WN1')])
    assert.ok(fs.existsSync(needed), `${needed} is missing: run scripts/build-web.sh first`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'drelmiks-overview-'));
  server = await serve(pageDir);
  chromium = await launch();
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// A page in a browser context of its own, at `viewport`, on its first plate in `language`
// (the language bar opens on Dutch: 0 cells right), with the overview opened.
async function plateWithOverview(viewport, cellsRight = 1) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await page.setViewport(viewport);
  await page.goto(server.url);
  await waitForKeyWaits(page, 1);
  for (let i = 0; i < cellsRight; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await waitForKeyWaits(page, 2 + cellsRight);
  const pictureBefore = await page.$eval('#screen', canvas => canvas.getBoundingClientRect().toJSON());
  await page.click('#show-overview');
  await page.waitForFunction(() => {
    const mark = document.querySelector('#overview-chart .plate-mark');
    return mark && mark.getAttribute('visibility') === 'visible';
  }, { timeout: 20000 });
  return { context, page, errors, pictureBefore };
}

const shownAddress = page => page.evaluate(() => drelmiksPage.shownAddress());

// The address of `month`'s plate for the lysimeter, tube and correction of `address`.
const monthLink = (address, month) => address.replace(/day=\d{4}-\d{2}-\d{2}/, `day=${month}-01`);

// Waits for the run to show the plate drelmiks-plate --at draws for `link`: the link's own day,
// or the nearest the program could go where the window rule holds it back.
async function assertPlateOf(page, link, what) {
  const prefix = path.join(work, `at-${link.replace(/[&=]/g, '-')}`);
  execFileSync(plateTool, ['--data', sampleDir, '--at', link, '--out', prefix]);
  const expected = readPng(`${prefix}.png`);
  let difference = '';
  for (const until = Date.now() + 20000; Date.now() < until;) {
    difference = pictureDifference(await canvasPixels(page), expected.rgba, expected.width);
    if (!difference) return;
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  assert.fail(`${what}: the canvas differs from drelmiks-plate --at ${link}: ${difference}`);
}

// The chart's month under its mark's left edge, and the months the mark covers.
const markedMonths = page => page.evaluate(() => {
  const mark = document.querySelector('#overview-chart .plate-mark');
  const left = Number(mark.getAttribute('x'));
  const right = left + Number(mark.getAttribute('width'));
  const covered = [];
  let first = null;
  for (const month of document.querySelectorAll('#overview-chart g.month')) {
    const column = month.querySelector('.month-hit');
    const x = Number(column.getAttribute('x'));
    const width = Number(column.getAttribute('width'));
    if (left >= x && left < x + width) first = month.dataset.month;
    if (x < right && x + width > left) covered.push(month.dataset.month);
  }
  return { first, covered };
});

// Scrolls the chart (not the page) to `month` and gives the middle of its column on the page.
const monthPoint = (page, month) => page.evaluate(key => {
  const chart = document.getElementById('overview-chart');
  const column = chart.querySelector(`g.month[data-month="${key}"] .month-hit`);
  chart.scrollLeft += column.getBoundingClientRect().left - chart.getBoundingClientRect().left - chart.clientWidth / 2;
  const box = column.getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}, month);

const notScrolled = page => page.evaluate(() => [scrollX, scrollY,
  document.documentElement.scrollWidth <= innerWidth, document.documentElement.scrollHeight <= innerHeight]);

// The titles of the months as drelmiks-plate --overview writes them.
function toolTitles(language, lysimeter) {
  const file = path.join(work, `overview-${language}-${lysimeter}.svg`);
  execFileSync(plateTool, ['--data', sampleDir, '--lang', language, '--lysimeter', String(lysimeter), '--overview', file]);
  const svg = fs.readFileSync(file, 'utf8');
  return Array.from(svg.matchAll(/<g class="month" data-month="([\d-]+)">\n<title>([^<]*)<\/title>/g),
    ([, month, title]) => [month, title.replace(/&amp;/g, '&')]);
}

const pageTitles = page => page.$$eval('#overview-chart g.month',
  months => months.map(month => [month.dataset.month, month.querySelector('title').textContent]));

test('the mark follows a month and a year either way, and a click on a month opens its plate as drelmiks-plate --at draws it', async () => {
  const { context, page, errors } = await plateWithOverview({ width: 1280, height: 720 });
  const first = await shownAddress(page);
  const monthOf = address => address.match(/day=(\d{4}-\d{2})/)[1];
  assert.equal((await markedMonths(page)).first, monthOf(first), "the mark starts in the first plate's month");

  // The bar opens on the exit (cell 11) and stays where it was last used: +1m is cell 8, +1y
  // cell 10, -1m cell 3 and -1y cell 1.
  await page.focus('#screen');
  let address = first;
  for (const [command, moves] of [['+1m', -3], ['+1y', 2], ['-1m', -7], ['-1y', -2]]) {
    for (let i = 0; i < Math.abs(moves); ++i) await page.keyboard.press(moves < 0 ? 'ArrowLeft' : 'ArrowRight');
    await page.keyboard.press('Enter');
    await page.waitForFunction(was => drelmiksPage.shownAddress() !== was, { timeout: 20000 }, address);
    address = await shownAddress(page);
    await page.waitForFunction(want => {
      const mark = document.querySelector('#overview-chart .plate-mark');
      const column = document.querySelector(`#overview-chart g.month[data-month="${want}"] .month-hit`);
      const x = Number(mark.getAttribute('x'));
      return x >= Number(column.getAttribute('x')) && x < Number(column.getAttribute('x')) + Number(column.getAttribute('width'));
    }, { timeout: 5000 }, monthOf(address)).catch(() => assert.fail(`${command}: the mark is not in ${monthOf(address)}`));
  }
  assert.equal(address, first, 'the four commands come back to the first plate');

  const point = await monthPoint(page, '1967-03');
  await page.mouse.click(point.x, point.y);
  await assertPlateOf(page, monthLink(first, '1967-03'), 'the click on March 1967');
  await page.waitForFunction(want => drelmiksPage.shownAddress() === want, { timeout: 5000 }, monthLink(first, '1967-03'));
  const marked = await markedMonths(page);
  assert.equal(marked.first, '1967-03');
  assert.deepEqual(marked.covered, ['1967-03', '1967-04', '1967-05', '1967-06'], '93 days from 1 March');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the chart says what drelmiks-plate --overview says, in the chosen language and for the lysimeter on show', async () => {
  const { context, page } = await plateWithOverview({ width: 1280, height: 720 }, 0);  // Dutch
  const shown = Number((await shownAddress(page)).match(/lysimeter=(\d)/)[1]);
  assert.deepEqual(await pageTitles(page), toolTitles('nl', shown));
  assert.equal(await page.$eval('#overview-years-table caption', caption => caption.textContent),
    `Per jaar: neerslag en lysimeter ${shown}`);

  // Another lysimeter (cells 12 to 15 of the bar, right of the exit), then the month of a hover.
  const other = shown === 1 ? 2 : 1;
  await page.focus('#screen');
  for (let i = 0; i < other; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await page.waitForFunction(want => drelmiksPage.shownAddress().includes(`lysimeter=${want}`), { timeout: 20000 }, other);
  await page.waitForFunction(want => document.querySelector('#overview-chart svg').getAttribute('aria-label').endsWith(`lysimeter ${want}`),
    { timeout: 5000 }, other);
  const titles = toolTitles('nl', other);
  assert.deepEqual(await pageTitles(page), titles);
  const point = await monthPoint(page, titles[20][0]);
  await page.mouse.move(point.x, point.y);
  assert.equal(await page.$eval('#overview-words', words => words.textContent), titles[20][1]);
  await context.close();
});

test('keyboard alone: Tab reaches the month of the plate, arrows move, Enter opens the plate, Tab leaves; axe-core finds no violation', async () => {
  const { context, page } = await plateWithOverview({ width: 1280, height: 720 });
  const first = await shownAddress(page);
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  const focused = () => page.evaluate(() => {
    const month = document.activeElement.closest && document.activeElement.closest('g.month');
    return month ? month.dataset.month : document.activeElement.id || document.activeElement.tagName;
  });
  assert.equal(await focused(), first.match(/day=(\d{4}-\d{2})/)[1], 'Tab from the picture comes to the month of the plate');
  assert.deepEqual(await page.evaluate(() => [document.activeElement.getAttribute('role'),
    document.activeElement.querySelector('title').textContent === document.getElementById('overview-words').textContent]),
  ['button', true], 'the focused month is a button whose words are said below the chart');

  await page.keyboard.press('End');
  const last = await focused();
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowUp');  // a year back
  const [year, month] = last.split('-').map(Number);
  const back = new Date(Date.UTC(year - 1, month - 2, 1)).toISOString().slice(0, 7);
  assert.equal(await focused(), back);
  assert.deepEqual(await notScrolled(page), [0, 0, true, true]);
  assert.deepEqual(await axeViolations(page), [], 'a month focused');
  await page.keyboard.press('Enter');
  await assertPlateOf(page, monthLink(first, back), `Enter on ${back}`);

  await page.$eval(`#overview-chart g.month[data-month="${back}"]`, month => month.focus());
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await assertPlateOf(page, monthLink(first, last), `Enter on the last month, ${last}`);

  // A held Enter opens the plate once: its repeats start no further runs.
  const runs = await page.evaluate(() => drelmiksPage.measured.runs);
  await page.$eval(`#overview-chart g.month[data-month="${back}"]`, month => month.focus());
  for (let i = 0; i < 4; ++i) await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
  await assertPlateOf(page, monthLink(first, back), `a held Enter on ${back}`);
  assert.equal(await page.evaluate(() => drelmiksPage.measured.runs), runs + 1, 'one run for a held Enter');

  await page.$eval(`#overview-chart g.month[data-month="${last}"]`, month => month.focus());
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'SUMMARY', 'Tab leaves the chart');
  await page.keyboard.press('Enter');
  assert.ok(await page.$eval('#overview-years', details => details.open), 'Enter opens the yearly sums');
  assert.ok(await page.$$eval('#overview-years-table tbody tr', rows => rows.length) >= 9, 'a row a year');
  assert.deepEqual(await axeViolations(page), [], 'the yearly sums open');
  await context.close();
});


// On a phone the overview goes below the picture or beside it, whose place and size it keeps;
// on a wide screen beside it, which keeps its enlargement (2 x at 1920 x 1080).
const screens = [
  { what: 'a phone on its side', viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
  { what: 'a phone upright', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { what: 'a wide screen', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, movesPicture: true },
];
for (const { what, viewport, movesPicture } of screens) {
  test(`on ${what} the chart scrolls sideways inside itself, the page never scrolls, and a ${viewport.hasTouch ? 'tap' : 'click'} on a month opens its plate`, async () => {
    const { context, page, pictureBefore } = await plateWithOverview(viewport);
    const first = await shownAddress(page);
    const picture = await page.$eval('#screen', canvas => canvas.getBoundingClientRect().toJSON());
    if (movesPicture) assert.deepEqual([picture.width, picture.height], [pictureBefore.width, pictureBefore.height], 'the picture keeps its size');
    else assert.deepEqual(picture, pictureBefore, 'the picture keeps its place and size');
    assert.ok(await page.$eval('#overview-chart', chart => chart.scrollWidth > chart.clientWidth && chart.clientWidth > 0),
      'the chart is wider than its place and scrolls');
    const panel = await page.$eval('#overview', section => section.getBoundingClientRect().toJSON());
    assert.ok(panel.right <= viewport.width && panel.bottom <= viewport.height, 'the overview is in view');
    assert.ok(panel.left >= picture.right - 0.5 || panel.top >= picture.bottom - 0.5,
      `the overview (${JSON.stringify(panel)}) leaves the picture (${JSON.stringify(picture)}) free`);
    const point = await monthPoint(page, '1969-11');
    if (viewport.hasTouch) await page.touchscreen.tap(point.x, point.y);
    else await page.mouse.click(point.x, point.y);
    await assertPlateOf(page, monthLink(first, '1969-11'), 'November 1969');
    assert.deepEqual(await notScrolled(page), [0, 0, true, true]);
    assert.deepEqual(await axeViolations(page), [], 'the overview');
    await context.close();
  });
}
