// The data on show as tables, and the reader's tables as data: the page runs drelmiks-table
// itself, built as a module of its own (drelmiks-table.js), which is fetched the first time a
// reader saves or opens tables. Each command is one fresh module: the files go into its file
// system, main runs on them, and what it wrote comes back out. The page's buttons call
// saveTables and openTables (page.js loads this script after the first picture).
'use strict';

const drelmiksTables = (() => {
  const tableNames = ['daily.csv', 'profiles.csv', 'datapackage.json'];
  const dataNames = ['DRELMIKS.WN1', 'DRELMIKS.WN2'];
  let loading = null;

  function loadModule() {
    if (!loading) {
      loading = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'drelmiks-table.js';
        script.onload = () => resolve(window.createDrelmiksTable);
        script.onerror = () => {
          loading = null;
          reject(new Error('The tables program could not be loaded.'));
        };
        document.head.appendChild(script);
      });
    }
    return loading;
  }

  // Runs drelmiks-table with `args` after writing `inputs` ({ path: bytes }) into its file
  // system; resolves to { status, output, errors, read(path) }.
  async function runTable(args, inputs) {
    const create = await loadModule();
    const output = [];
    const errors = [];
    const module = await create({
      print: text => output.push(text),
      printErr: text => errors.push(text),
    });
    for (const [file, bytes] of Object.entries(inputs)) {
      module.FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      module.FS.writeFile(file, bytes);
    }
    const status = module.callMain(args);
    return { status, output, errors, read: file => module.FS.readFile(file) };
  }

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // "Save tables": the data set on show as the three files of `drelmiks-table export`, zipped.
  async function saveTables() {
    const data = await drelmiksPage.dataOnShow();
    const inputs = {};
    for (const name of dataNames) inputs[`/data/${name}`] = data[name];
    const run = await runTable(['export', '--data', '/data', '--out', '/tables'], inputs);
    if (run.status !== 0) {
      drelmiksPage.showMessage(`The tables could not be made: ${messageOf(run)}`);
      return;
    }
    const entries = tableNames.map(name => ({ name, bytes: run.read(`/tables/${name}`) }));
    download(await drelmiksZip.makeZip(entries), 'drelmiks-tables.zip');
  }

  // What the tool said on its error stream, without its name in front.
  function messageOf(run) {
    return run.errors.map(line => line.replace(/^drelmiks-table: /, '')).join('\n') || `status ${run.status}`;
  }

  // The reader's daily.csv and profiles.csv (and datapackage.json when given) through the same
  // import as the desktop's; on success their record files become the data on show.
  async function openTables(fileList) {
    const chosen = {};
    for (const file of Array.from(fileList)) {
      const name = file.name.toLowerCase();
      if (tableNames.includes(name)) chosen[name] = file;
    }
    const missing = tableNames.slice(0, 2).filter(name => !chosen[name]);
    if (missing.length) {
      drelmiksPage.showMessage(`Choose daily.csv and profiles.csv together (datapackage.json may ` +
        `come along); ${missing.join(' and ')} ${missing.length > 1 ? 'are' : 'is'} missing.`);
      return;
    }
    const inputs = {};
    for (const [name, file] of Object.entries(chosen))
      inputs[`/tables/${name}`] = new Uint8Array(await file.arrayBuffer());
    const run = await runTable(['import', '/tables', '--out', '/data'], inputs);
    if (run.status !== 0) {
      drelmiksPage.showMessage(`Your tables were not opened: ${messageOf(run)}`);
      return;
    }
    const files = {};
    for (const name of dataNames) files[name] = run.read(`/data/${name}`);
    drelmiksPage.useDataFiles(files, 'Your tables daily.csv and profiles.csv are the data on show.');
  }

  return { saveTables, openTables };
})();
