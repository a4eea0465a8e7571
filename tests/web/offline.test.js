// The page kept offline by its service worker, and the tables it saves and opens through the
// tables tool built for the browser: the zip's files must be the native `drelmiks-table export`
// of the data on show, and tables the page opens must show the plate drelmiks-plate draws of
// what the native import makes of them.
//
// Needs the built page (build-web/) and the native drelmiks-plate, drelmiks-table and sample
// data set (build/); scripts/test-web.sh builds them and runs these tests.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve } = require('./server');
const { launch, openPage, waitForKeyWaits, canvasPixels, readPng, pictureDifference, built } = require('./browser');
const { pageDir, plateTool, tableTool, sampleDir } = built;

const dataNames = ['DRELMIKS.WN1', 'DRELMIKS.WN2'];
const tableNames = ['daily.csv', 'profiles.csv', 'datapackage.json'];

let server;
let chromium;
let work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'drelmiks-offline-'));
  server = await serve(pageDir);
  chromium = await launch();
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// CRC-32 (IEEE), bit by bit: the test's own, independent of the page's zip writer and of the
// node version (zlib.crc32 is newer than Debian's node).
function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// The entries of a zip, read from its central directory; each entry's CRC-32 is checked.
function readZip(zip) {
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) --end;
  assert.ok(end >= 0, 'the zip has an end record');
  const entries = {};
  let at = zip.readUInt32LE(end + 16);
  for (let n = zip.readUInt16LE(end + 10); n > 0; --n) {
    assert.equal(zip.readUInt32LE(at), 0x02014b50, 'a central directory entry');
    const method = zip.readUInt16LE(at + 10);
    const crc = zip.readUInt32LE(at + 16);
    const packed = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extraLength = zip.readUInt16LE(at + 30);
    const commentLength = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('latin1', at + 46, at + 46 + nameLength);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const body = zip.subarray(start, start + packed);
    assert.ok(method === 0 || method === 8, `${name}: stored or deflated`);
    const bytes = method === 8 ? zlib.inflateRawSync(body) : body;
    assert.equal(crc32(bytes), crc, `${name}: its CRC-32`);
    entries[name] = bytes;
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

// The run of the native drelmiks-table: its status and error stream.
function runTableTool(args) {
  const run = spawnSync(tableTool, args, { encoding: 'utf8' });
  return { status: run.status, stderr: run.stderr };
}

// The first plate drelmiks-plate draws of the data in `dataDir` (English, the start view).
function firstPlate(name, dataDir) {
  const prefix = path.join(work, name);
  execFileSync(plateTool, ['--data', dataDir, '--keys', 'right,enter', '--out', prefix], { stdio: 'ignore' });
  return readPng(`${prefix}-002.png`);
}

async function reachFirstPlate(page) {
  await page.keyboard.press('ArrowRight');  // English
  await page.keyboard.press('Enter');
  await waitForKeyWaits(page, 3);
}

test('after one visit, the page starts without the network and reaches the first plate', async () => {
  const { page, errors } = await openPage(chromium.browser, server.url);
  // The worker has kept the files once it controls the page (it claims it when installed).
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  await page.setOfflineMode(true);
  try {
    await page.reload();
    await waitForKeyWaits(page, 1);
    await reachFirstPlate(page);
    const difference = pictureDifference(await canvasPixels(page), firstPlate('sample', sampleDir).rgba, 640);
    assert.equal(difference, '', 'the first plate offline differs from the headless one');
    assert.deepEqual(errors, []);
  } finally {
    await page.setOfflineMode(false);
    await page.close();
  }
});

test('Save tables downloads the export of the data on show, which imports back byte for byte', async () => {
  const { page } = await openPage(chromium.browser, server.url);
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const done = new Promise((resolve, reject) => client.on('Browser.downloadProgress', event => {
    if (event.state === 'completed') resolve();
    if (event.state === 'canceled') reject(new Error('the download was cancelled'));
  }));
  await page.click('#save-tables');
  // A failed save shows its reason instead of a download: the test says so rather than waiting.
  const notice = page.waitForFunction(() => document.getElementById('notice').textContent.trim() !== '',
    { timeout: 0 }).then(() => page.$eval('#notice', n => n.textContent));
  const refused = await Promise.race([done.then(() => null), notice]);
  assert.equal(refused, null, 'the save showed a notice instead of downloading');
  await page.close();
  const [zipName] = fs.readdirSync(downloads);
  const entries = readZip(fs.readFileSync(path.join(downloads, zipName)));
  assert.deepEqual(Object.keys(entries), tableNames);

  const exported = path.join(work, 'native-export');
  assert.equal(runTableTool(['export', '--data', sampleDir, '--out', exported]).status, 0);
  const unpacked = path.join(work, 'unpacked');
  fs.mkdirSync(unpacked);
  for (const [name, bytes] of Object.entries(entries)) {
    assert.ok(bytes.equals(fs.readFileSync(path.join(exported, name))), `${name} differs from the native export`);
    fs.writeFileSync(path.join(unpacked, name), bytes);
  }
  const imported = path.join(work, 'imported');
  assert.equal(runTableTool(['import', unpacked, '--out', imported]).status, 0);
  for (const name of dataNames)
    assert.ok(fs.readFileSync(path.join(imported, name)).equals(fs.readFileSync(path.join(sampleDir, name))),
      `${name} imported from the zip differs from the data on show`);
});

// Tables the reader opens: a daily.csv with one more rainy day in the first plate's window is
// shown as its plate; one with a wrong date is refused with the import's own words.
test('opened tables show their plate, or the import\'s refusal', async () => {
  const tables = path.join(work, 'tables');
  assert.equal(runTableTool(['export', '--data', sampleDir, '--out', tables]).status, 0);
  const dailyRows = fs.readFileSync(path.join(tables, 'daily.csv'), 'latin1').split('\n');
  const cases = [
    { name: 'rainy', row: '1967-01-10', change: cells => { cells[3] = '31.5'; }, shown: true },
    { name: 'misdated', row: '1963-01-04', change: cells => { cells[1] = '1963-01-05'; }, shown: false },
  ];
  for (const { name, row, change, shown } of cases) {
    const dir = path.join(work, `tables-${name}`);
    fs.mkdirSync(dir);
    const rows = dailyRows.map(line => {
      const cells = line.split(',');
      if (cells[1] === row) change(cells);
      return cells.join(',');
    });
    fs.writeFileSync(path.join(dir, 'daily.csv'), rows.join('\n'), 'latin1');
    fs.copyFileSync(path.join(tables, 'profiles.csv'), path.join(dir, 'profiles.csv'));
    const native = runTableTool(['import', dir, '--out', path.join(dir, 'data')]);
    assert.equal(native.status === 0, shown, `${name}: the native import's status ${native.status}`);

    const { page } = await openPage(chromium.browser, server.url);
    const input = await page.$('#table-files');
    await input.uploadFile(path.join(dir, 'daily.csv'), path.join(dir, 'profiles.csv'));
    if (shown) {
      await page.waitForFunction(() => drelmiksPage.measured.runs >= 2, { timeout: 20000 });
      await waitForKeyWaits(page, 1);
      await reachFirstPlate(page);
      const plate = firstPlate(name, path.join(dir, 'data'));
      assert.notEqual(pictureDifference(plate.rgba, firstPlate('sample', sampleDir).rgba, 640), '',
        `${name}: the changed table must change the plate`);
      assert.equal(pictureDifference(await canvasPixels(page), plate.rgba, 640), '',
        `${name}: the canvas differs from drelmiks-plate on the imported files`);
    } else {
      const refusal = native.stderr.trim().replace(/^drelmiks-table: /, '');
      await page.waitForFunction(text => document.getElementById('notice').textContent.includes(text),
        { timeout: 20000 }, refusal);
    }
    await page.close();
  }
});
