// The page around the viewer. Each run of the program is a fresh module (createDrelmiks, from
// drelmiks.js) that gets a `page` object: the canvas to present to, the keys and presses to take,
// the error box, the words that say what the screen shows, and the data files it reads. The
// reader's own data files are kept in the browser (IndexedDB, as the Blobs the reader chose) and
// handed to each new run as byte arrays, read-only; so is the sample data set, which comes as a
// gzipped tar.
//
// The first run starts as soon as its parts are there (index.html asks for them: drelmiksLoad);
// what it does not need waits until its first picture is on the screen: the lookup of kept files
// (unless this browser keeps some, which it notes in localStorage), the tables tool's scripts
// and the service worker.
'use strict';

const drelmiksPage = (() => {
  performance.mark('drelmiks-page-script');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const stage = document.getElementById('stage');
  const dataNote = document.getElementById('data-note');
  const notice = document.getElementById('notice');
  const words = document.getElementById('words');
  const errorBox = document.getElementById('error-box');
  const endBox = document.getElementById('end-box');
  const endText = document.getElementById('end-text');
  const sampleButton = document.getElementById('sample-data');
  const fileInput = document.getElementById('files');
  const linkShown = document.getElementById('link-shown');
  const linkText = document.getElementById('link-text');
  const fileNames = ['DRELMIKS.WN1', 'DRELMIKS.WN2'];
  const pictureWidth = 640;
  const pictureHeight = 480;

  // The largest data file the page takes. The page reads each file whole into the browser's
  // memory, where a run reads its records from; 256 MiB leaves room for both files on a phone.
  // It is still 3.3 million daily records, far more than any lysimeter record holds.
  const largestFile = 256 * 1024 * 1024;

  // Keys whose browser meaning (scrolling, reload, help) must not happen while the program
  // reads keys. Tab is not among them: it moves the focus on.
  const ownKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
    'PageUp', 'PageDown', ' ', 'Enter', 'Backspace', 'Escape',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12']);

  // What the page measured, read by the browser tests: when the first picture appeared (ms
  // after navigation began: the first screen drawn at build time, where the page showed it) and
  // when the program drew its own, and for each key or press that changed the picture the time
  // from its event to the picture being on the canvas; how often the run in progress has waited
  // for a key; the exit status last shown; how many runs were started.
  const firstScreen = drelmiksLoad.firstScreen;
  const measured = {
    programPicture: null, keyToCanvas: [], keyWaits: 0, ended: null, runs: 0,
    get firstPicture() { return firstScreen.shownAt ?? this.programPicture; },
  };

  const keptNote = drelmiksLoad.keptNote;  // localStorage: '1' while IndexedDB holds the reader's files

  let ownFiles = {};    // the reader's files by name (Blobs), complete or not
  let runsOwn = false;  // whether the run in progress reads the reader's files
  let run = null;       // the page object of the run in progress
  let runFiles = {};    // the files of the run in progress: { name: { bytes, mode } }
  let address = '';     // the link to what the screen shows, from the program
  let startTicket = 0;  // the newest request to start a run; older ones give way
  let runSources = [];  // what the run in progress reads: the sample, or the reader's Blobs
  let dataVersion = 0;  // counts the changes of runSources

  function showMessage(text) { notice.textContent = text; }

  // The page object one run of the program talks to (platform/backends/web/web_window.cpp).
  function makeRun() {
    const events = [];
    let wake = null;
    let eventTime = null;
    let errorShown = false;
    function arrived(event) {
      events.push(event);
      eventTime = performance.now();
      if (wake) {
        const resolve = wake;
        wake = null;
        resolve();
      }
    }
    return {
      open(caption) {
        document.title = caption;
        canvas.classList.remove('closed');
        // The keys go to the new window unless the reader has moved on to a control.
        if (!document.activeElement || document.activeElement === document.body) canvas.focus({ preventScroll: true });
        return true;
      },
      close() { canvas.classList.add('closed'); },
      present(rgba, width, height) {
        context.putImageData(new ImageData(rgba, width, height), 0, 0);
        const now = performance.now();
        if (measured.programPicture === null) {
          measured.programPicture = now;
          document.dispatchEvent(new Event('drelmiks-first-picture'));
        }
        if (eventTime !== null) measured.keyToCanvas.push(now - eventTime);
        eventTime = null;
      },
      takeKey() { return events.length ? events.shift() : null; },
      keyArrived() {
        measured.keyWaits += 1;
        if (events.length) return Promise.resolve();
        return new Promise(resolve => { wake = resolve; });
      },
      describe(text, where) {
        // The live region is told only of a change, so that a reader hears each screen once.
        if (words.textContent !== text) words.textContent = text;
        if (address === where) return;
        address = where;
        document.dispatchEvent(new Event('drelmiks-shown'));  // the overview follows the plate
      },
      address() { return location.hash.replace(/^#/, ''); },
      addressProblems(text) { showMessage(`Parts of the link were left out:\n${text}`); },
      showErrorBox(text) {
        errorShown = true;
        document.getElementById('error-text').textContent = text.replace(/\r/g, '');
        return new Promise(resolve => {
          // OK closes the box, and so does Escape (the dialog's own cancel).
          errorBox.addEventListener('close', () => {
            errorShown = false;
            resolve();
          }, { once: true });
          errorBox.showModal();
          document.getElementById('error-ok').focus();
        });
      },
      key(event) {
        if (errorShown) return false;
        arrived({ key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey });
        return true;
      },
      press(x, y) {
        if (!errorShown) arrived({ press: true, x, y });
      },
    };
  }

  function ended(status) {
    if (!run) return;
    run = null;
    measured.ended = status;
    endText.textContent = `Program ended (status ${status})`;
    endBox.hidden = false;
    document.getElementById('start-again').focus();
  }

  const complete = files => fileNames.every(name => files[name]);

  function describeData() {
    const chosen = Object.keys(ownFiles).sort();
    sampleButton.hidden = chosen.length === 0;
    if (runsOwn) dataNote.textContent = `Data: your files (${chosen.join(', ')})`;
    else if (chosen.length) dataNote.textContent = `Data: the sample data set (yours so far: ${chosen.join(', ')})`;
    else dataNote.textContent = 'Data: the sample data set';
  }

  // The file that is still missing from the reader's choice, said before any run needs it.
  function sayMissing() {
    const missing = fileNames.filter(name => !ownFiles[name]);
    if (missing.length === 1) showMessage(`${missing[0]} is missing: choose it too, and the program starts on your files.`);
  }

  // The reader's files as kept in this browser: one IndexedDB store of Blobs by file name.
  const storage = (() => {
    let opened = null;
    function database() {
      if (!opened) {
        opened = new Promise((resolve, reject) => {
          const request = indexedDB.open('drelmiks', 1);
          request.onupgradeneeded = () => request.result.createObjectStore('files');
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      }
      return opened;
    }
    async function transact(mode, work) {
      const db = await database();
      return new Promise((resolve, reject) => {
        const transaction = db.transaction('files', mode);
        const result = work(transaction.objectStore('files'));
        transaction.oncomplete = () => resolve(result.result);
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
      });
    }
    return {
      async load() {
        const db = await database();
        return new Promise((resolve, reject) => {
          const files = {};
          const request = db.transaction('files').objectStore('files').openCursor();
          request.onsuccess = () => {
            const cursor = request.result;
            if (!cursor) return resolve(files);
            files[cursor.key] = cursor.value;
            cursor.continue();
          };
          request.onerror = () => reject(request.error);
        });
      },
      keep: (name, blob) => transact('readwrite', store => store.put(blob, name)),
      forget: () => transact('readwrite', store => store.clear()),
    };
  })();

  // Whether this browser keeps the reader's files, as noted beside them: true, false, or null
  // where the note cannot be read (then the files are looked up before the first run).
  function noteSaysKept() {
    try {
      const note = localStorage.getItem(keptNote);
      return note === null ? false : note === '1';
    } catch {
      return null;
    }
  }
  function noteKept(kept) {
    try {
      if (kept) localStorage.setItem(keptNote, '1');
      else localStorage.removeItem(keptNote);
    } catch {
      // No note: the next visit looks the files up before its first run.
    }
  }

  // The kept files are read once: before the first run when this browser keeps some, so that a
  // run never starts on the sample when the reader's files are there; else after the first
  // picture, for a choice the reader makes in several trips.
  let keptFilesLookup = null;
  function keptFilesRead() {
    if (!keptFilesLookup) {
      keptFilesLookup = storage.load()
        .then(files => {
          ownFiles = { ...files, ...ownFiles };
          noteKept(Object.keys(files).length > 0);
          return complete(files);
        })
        .catch(error => {
          showMessage(`Your kept files could not be read: ${error.message}`);
          return false;
        });
    }
    return keptFilesLookup;
  }

  // The files of a tar archive by their names (the sample data set's two).
  function untar(buffer) {
    const bytes = new Uint8Array(buffer);
    const text = (from, length) => {
      const field = bytes.subarray(from, from + length);
      const end = field.indexOf(0);
      return String.fromCharCode(...(end < 0 ? field : field.subarray(0, end)));
    };
    const files = {};
    for (let at = 0; at + 512 <= bytes.length;) {
      const name = text(at, 100);
      if (!name) break;
      const size = parseInt(text(at + 124, 12).trim(), 8);
      const type = bytes[at + 156];
      at += 512;
      if (type === 0 || type === 0x30) files[name.replace(/^.*\//, '')] = bytes.slice(at, at + size);
      at += Math.ceil(size / 512) * 512;
    }
    return files;
  }
  const sampleFiles = drelmiksLoad.sample.then(untar);
  const programParts = Promise.all([drelmiksLoad.script, drelmiksLoad.compiled]);

  // Starts the program again from the beginning, on the reader's files when both are there.
  async function startRun() {
    const ticket = ++startTicket;
    let compiled;
    try {
      [, compiled] = await programParts;
      performance.mark('drelmiks-program-arrived');
    } catch (error) {
      dataNote.textContent = 'The program could not be loaded.';
      return;
    }
    if (noteSaysKept() !== false) await keptFilesRead();
    const useOwn = complete(ownFiles);
    let bytes;
    try {
      if (useOwn) {
        bytes = {};
        for (const name of fileNames) bytes[name] = new Uint8Array(await ownFiles[name].arrayBuffer());
      } else {
        bytes = await sampleFiles;
      }
    } catch (error) {
      showMessage(useOwn ? `Your files could not be read: ${error.message}`
        : `The sample data set could not be loaded: ${error.message}`);
      return;
    }
    if (ticket !== startTicket) return;  // a newer start came while the files were read
    performance.mark('drelmiks-files-ready');

    // A run still waiting for a key is simply left behind: it gets no key any more.
    if (endBox.contains(document.activeElement)) document.activeElement.blur();
    endBox.hidden = true;
    if (errorBox.open) errorBox.close();
    // The new run has no window until it opens one; the first screen drawn at build time stays
    // on show until the first run on the sample draws the same.
    if (measured.runs > 0 || !firstScreen.wanted || useOwn) {
      canvas.classList.add('closed');
      context.clearRect(0, 0, canvas.width, canvas.height);
    }
    words.textContent = '';
    address = '';
    const thisRun = makeRun();
    run = thisRun;
    runsOwn = useOwn;
    const sources = useOwn ? fileNames.map(name => ownFiles[name]) : [sampleFiles];
    if (sources.length !== runSources.length || sources.some((source, i) => source !== runSources[i])) {
      runSources = sources;
      dataVersion += 1;
    }
    measured.runs += 1;
    measured.keyWaits = 0;
    measured.ended = null;
    describeData();
    // The program reads these byte arrays in place (platform/files/regular_file_page.cpp), as
    // files it may only read, as the program's files are anywhere.
    runFiles = {};
    for (const name of fileNames) runFiles[name] = { bytes: bytes[name] || new Uint8Array(0), mode: 0o444 };
    const module = {
      page: thisRun,
      files: runFiles,
      print: text => console.log(text),
      printErr: text => console.error(text),
      // The module compiled once serves every run.
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then(instance => {
          performance.mark('drelmiks-instantiated');
          receive(instance, compiled);
        });
        return {};
      },
      onRuntimeInitialized() { performance.mark('drelmiks-module-ready'); },
      onExit(status) { if (run === thisRun) ended(status); },
      onAbort(what) { if (run === thisRun) ended(`aborted: ${what}`); },
    };
    createDrelmiks(module);
  }

  // Takes the reader's files into the choice so far, by name: a second trip adds to the first.
  // A file of another name or too large for the page is refused unread.
  async function openOwnFiles(fileList) {
    const refused = [];
    const taken = {};
    for (const file of Array.from(fileList)) {
      const name = file.name.toUpperCase();
      if (!fileNames.includes(name)) {
        refused.push(`${file.name} was not read: the program reads only DRELMIKS.WN1 and DRELMIKS.WN2.`);
      } else if (file.size > largestFile) {
        const mib = (file.size / 1048576).toFixed(0);
        refused.push(`${file.name} was not read: it holds ${mib} MiB, more than the 256 MiB the page can take.`);
      } else {
        taken[name] = file;
      }
    }
    await keptFilesRead();
    Object.assign(ownFiles, taken);
    try {
      for (const [name, file] of Object.entries(taken)) await storage.keep(name, file);
      noteKept(true);
    } catch (error) {
      refused.push(`Your files could not be kept in this browser (${error.message}); they last until the page is left.`);
    }
    showMessage(refused.join('\n'));
    if (Object.keys(taken).length === 0) return;
    if (complete(ownFiles)) {
      await startRun();
    } else {
      describeData();
      if (!refused.length) sayMissing();
    }
  }

  // For the tables: the given data set becomes the reader's own, kept like chosen files.
  async function useDataFiles(files, label) {
    await keptFilesRead();
    ownFiles = {};
    for (const name of fileNames) {
      if (!files[name]) continue;
      ownFiles[name] = files[name] instanceof Blob ? files[name] : new Blob([files[name]]);
    }
    try {
      await storage.forget();
      noteKept(false);
      for (const [name, blob] of Object.entries(ownFiles)) await storage.keep(name, blob);
      noteKept(Object.keys(ownFiles).length > 0);
    } catch (error) {
      showMessage(`Your data could not be kept in this browser (${error.message}).`);
    }
    if (label) showMessage(label);
    if (complete(ownFiles)) await startRun();
    else sayMissing();
  }

  // The data files of the run on show: the reader's or the sample.
  async function dataOnShow() {
    const files = {};
    if (runsOwn) {
      for (const name of fileNames) files[name] = new Uint8Array(await ownFiles[name].arrayBuffer());
      return files;
    }
    const sample = await sampleFiles;
    for (const name of fileNames) files[name] = sample[name];
    return files;
  }

  async function backToSample() {
    ownFiles = {};
    showMessage('');
    try {
      await storage.forget();
      noteKept(false);
    } catch (error) {
      showMessage(`Your files could not be removed from this browser: ${error.message}`);
    }
    await startRun();
  }

  // The canvas as large as the stage allows, counted in device pixels. On a screen of density 1
  // a whole number of device pixels per picture pixel, so that every picture pixel is an equal
  // square; from density 2 on the largest enlargement that fits, sampled by nearest neighbour
  // (there an uneven pixel cannot be seen, a blurred one can). Below one device pixel per picture
  // pixel a smooth reduction, which keeps the letters readable where dropping pixel columns would
  // not.
  function fitPicture() {
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    const fits = Math.min(width * ratio / pictureWidth, height * ratio / pictureHeight);
    const devicePixels = fits < 1 || ratio >= 2 ? fits : Math.floor(fits);
    // Whole device pixels on the screen, so that the canvas's edges do not straddle them.
    const cssWidth = Math.floor(pictureWidth * devicePixels) / ratio;
    const cssHeight = Math.floor(pictureHeight * devicePixels) / ratio;
    const left = Math.floor((width - cssWidth) / 2 * ratio) / ratio;
    const top = Math.floor((height - cssHeight) / 2 * ratio) / ratio;
    canvas.classList.toggle('sharp', devicePixels >= 1);
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    canvas.style.left = `${left}px`;
    canvas.style.top = `${top}px`;
  }
  // Observed, not measured now: the first layout of the page comes when it is first drawn.
  new ResizeObserver(fitPicture).observe(stage);
  window.addEventListener('resize', fitPicture);

  // exit() ends a run by throwing the runtime's ExitStatus up through the resumed key wait;
  // onExit has already shown the status, so it is no error of the page.
  const isExit = reason => reason && reason.name === 'ExitStatus';
  window.addEventListener('error', event => { if (isExit(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', event => { if (isExit(event.reason)) event.preventDefault(); });

  // The program's keys come from the canvas while it has the focus. Tab moves the focus on;
  // the browser's own combinations stay the browser's (Ctrl and Alt together may be AltGr
  // typing a character, which the program takes).
  canvas.addEventListener('keydown', event => {
    if (!run || event.key === 'Tab' || event.metaKey || event.isComposing) return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if ((event.ctrlKey || event.altKey) && !altGraph) return;
    if (!run.key(event)) return;
    if (ownKeys.has(event.key)) event.preventDefault();
  });

  // A press on the picture, in picture pixels. A touch is a press too; the canvas takes no
  // scrolling or zooming gestures (touch-action: none).
  canvas.addEventListener('pointerdown', event => {
    canvas.focus({ preventScroll: true });
    if (!event.isPrimary || (event.pointerType === 'mouse' && event.button !== 0)) return;
    event.preventDefault();
    if (!run) return;
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * pictureWidth / box.width);
    const y = Math.floor((event.clientY - box.top) * pictureHeight / box.height);
    if (x < 0 || y < 0 || x >= pictureWidth || y >= pictureHeight) return;
    run.press(x, y);
  });

  // A held key's repeats never press a page button: a held Enter that ended the run must not
  // start it again, and again.
  document.addEventListener('keydown', event => {
    if (event.repeat && event.target !== canvas && event.target.closest('button, input, dialog'))
      event.preventDefault();
  }, true);

  document.getElementById('start-again').addEventListener('click', startRun);
  document.getElementById('error-ok').addEventListener('click', () => errorBox.close());
  document.getElementById('open-files').addEventListener('click', () => fileInput.click());
  sampleButton.addEventListener('click', backToSample);
  fileInput.addEventListener('change', event => {
    openOwnFiles(event.target.files);
    event.target.value = '';
  });
  document.addEventListener('dragover', event => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    openOwnFiles(event.dataTransfer.files);
  });

  // A new link while the page is open starts a run that follows it.
  function runToTheLink() {
    showMessage('');
    startRun();
  }
  window.addEventListener('hashchange', runToTheLink);
  // Follows `link` as a link to this page does; the same link again starts its run again.
  function followLink(link) {
    if (location.hash.replace(/^#/, '') !== link) location.hash = link;  // hashchange runs to it
    else runToTheLink();
  }

  document.getElementById('link').addEventListener('click', async () => {
    if (!address) {
      showMessage('The program has not shown a plate yet.');
      return;
    }
    const link = `${location.href.replace(/#.*$/, '')}#${address}`;
    linkText.value = link;
    linkShown.hidden = false;
    linkText.select();
    try {
      await navigator.clipboard.writeText(link);
      showMessage('The link to this plate is copied.');
    } catch {
      showMessage('The link to this plate is shown below; copy it from there.');
    }
  });

  // The picture as the program drew it: the canvas holds its 640 x 480 pixels whatever the
  // enlargement on the screen.
  document.getElementById('save-picture').addEventListener('click', () => {
    canvas.toBlob(blob => {
      const name = address ? `drelmiks-${address.replace(/[&=]/g, '-')}.png` : 'drelmiks.png';
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  });

  // The permission bits of the reader's files as the program finds them.
  function fileModes() {
    const modes = {};
    if (!runsOwn) return modes;
    for (const name of fileNames) modes[name] = runFiles[name].mode & 0o777;
    return modes;
  }

  // The page's helpers, loaded once the first picture is on the screen (or a few seconds after
  // the page has loaded, where the program never shows one): the zip writer and the tables
  // tool's page, and the service worker's registration.
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.head.appendChild(script);
    });
  }
  const firstPictureShown = new Promise(resolve => {
    document.addEventListener('drelmiks-first-picture', resolve, { once: true });
    window.addEventListener('load', () => setTimeout(resolve, 3000));
  });
  let helpersLoading = null;
  function helpers() {
    if (!helpersLoading) helpersLoading = Promise.all([loadScript('zip.js'), loadScript('tables.js')]);
    return helpersLoading;
  }
  // The overview's script, loaded after the first picture where the reader keeps the overview
  // open, or when the reader first opens it.
  const overviewNote = 'drelmiks-overview-open';  // localStorage: '1' while the reader keeps it open
  let overviewLoading = null;
  const overviewScript = () => {
    if (!overviewLoading) overviewLoading = loadScript('overview.js').catch(error => {
      overviewLoading = null;
      throw error;
    });
    return overviewLoading;
  };
  const overviewPanel = document.getElementById('overview');
  document.getElementById('show-overview').addEventListener('click', () => {
    const open = overviewPanel.hidden;  // as the reader saw it when clicking
    overviewScript().then(() => drelmiksOverview.show(open))
      .catch(error => showMessage(error.message));
  });
  firstPictureShown.then(async () => {
    helpers().catch(() => {});
    loadScript('offline.js').catch(() => {});
    let overviewKept = false;
    try { overviewKept = localStorage.getItem(overviewNote) === '1'; } catch { overviewKept = false; }
    if (overviewKept) overviewScript().then(() => drelmiksOverview.show(true)).catch(() => {});
    // Files kept in this browser without the note (by an older page): the run starts again on them.
    if (noteSaysKept() === false && await keptFilesRead() && !runsOwn) startRun();
  });

  // Saving and opening tables take the tables tool's page, which may still be on its way.
  const withTables = work => () => helpers().then(() => work(drelmiksTables))
    .catch(error => showMessage(String(error && error.message ? error.message : error)));
  const tableInput = document.getElementById('table-files');
  document.getElementById('save-tables').addEventListener('click', withTables(tables => tables.saveTables()));
  document.getElementById('open-tables').addEventListener('click', () => tableInput.click());
  tableInput.addEventListener('change', () => {
    const files = Array.from(tableInput.files);
    tableInput.value = '';
    withTables(tables => tables.openTables(files))();
  });

  // The first run: on the sample, or on the reader's kept files, or on files the reader chose
  // while the program was still loading (openOwnFiles starts that run itself).
  startRun();

  // The link to what the screen shows, as the program last said it.
  const shownAddress = () => address;
  // The data the run in progress reads, as byte arrays, and the count of its changes.
  const runBytes = () => ({ version: dataVersion,
    files: Object.fromEntries(fileNames.map(name => [name, runFiles[name] ? runFiles[name].bytes : new Uint8Array(0)])) });

  return { openOwnFiles, useDataFiles, dataOnShow, showMessage, fileModes, shownAddress, followLink,
    runBytes, overviewNote, measured };
})();
