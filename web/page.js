// The page around the viewer. Each run of the program is a fresh module (createDrelmiks, from
// drelmiks.js) that gets a `page` object: the canvas to present to, the keys and presses to take,
// the error box, the words that say what the screen shows. The reader's own data files are kept
// in the browser (IndexedDB, as the Blobs the reader chose) and written into each new run's file
// system before the program starts.
'use strict';

const drelmiksPage = (() => {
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

  // The largest data file the page takes. A run copies its files into the module's memory, a
  // 32-bit WebAssembly heap of at most 2 GiB that also holds the program and its pictures, and
  // the page reads the file whole before that; 256 MiB leaves room for both copies on a phone.
  // It is still 3.3 million daily records, far more than any lysimeter record holds.
  const largestFile = 256 * 1024 * 1024;

  // Keys whose browser meaning (scrolling, reload, help) must not happen while the program
  // reads keys. Tab is not among them: it moves the focus on.
  const ownKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
    'PageUp', 'PageDown', ' ', 'Enter', 'Backspace', 'Escape',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12']);

  // What the page measured, read by the browser tests: when the first picture appeared (ms
  // after navigation began), and for each key or press that changed the picture the time from
  // its event to the picture being on the canvas; how often the run in progress has waited for
  // a key; the exit status last shown; how many runs were started.
  const measured = { firstPicture: null, keyToCanvas: [], keyWaits: 0, ended: null, runs: 0 };

  let ownFiles = {};    // the reader's files by name (Blobs), complete or not
  let runsOwn = false;  // whether the run in progress reads the reader's files
  let run = null;       // the page object of the run in progress
  let module = null;    // the module of the run in progress
  let moduleReady = null;  // resolves when that module's file system is set up
  let address = '';     // the link to what the screen shows, from the program
  let startTicket = 0;  // the newest request to start a run; older ones give way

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
        if (measured.firstPicture === null) {
          measured.firstPicture = now;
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
        address = where;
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

  // The kept files are read once, before the first run: a run never starts on the sample when
  // the reader's files are there.
  const keptFilesRead = storage.load()
    .then(files => { ownFiles = { ...files, ...ownFiles }; })
    .catch(error => showMessage(`Your kept files could not be read: ${error.message}`));

  let programLoaded;
  const loaded = new Promise(resolve => { programLoaded = resolve; });

  // Starts the program again from the beginning, on the reader's files when both are there.
  async function startRun() {
    const ticket = ++startTicket;
    await Promise.all([loaded, keptFilesRead]);
    const useOwn = complete(ownFiles);
    let bytes = null;
    if (useOwn) {
      bytes = {};
      try {
        for (const name of fileNames) bytes[name] = new Uint8Array(await ownFiles[name].arrayBuffer());
      } catch (error) {
        showMessage(`Your files could not be read: ${error.message}`);
        return;
      }
    }
    if (ticket !== startTicket) return;  // a newer start came while the files were read

    // A run still waiting for a key is simply left behind: it gets no key any more.
    if (endBox.contains(document.activeElement)) document.activeElement.blur();
    endBox.hidden = true;
    if (errorBox.open) errorBox.close();
    canvas.classList.add('closed');  // the new run has no window until it opens one
    context.clearRect(0, 0, canvas.width, canvas.height);
    words.textContent = '';
    address = '';
    const thisRun = makeRun();
    run = thisRun;
    runsOwn = useOwn;
    measured.runs += 1;
    measured.keyWaits = 0;
    measured.ended = null;
    describeData();
    let ready;
    moduleReady = new Promise(resolve => { ready = resolve; });
    module = {
      page: thisRun,
      print: text => console.log(text),
      printErr: text => console.error(text),
      onRuntimeInitialized() {
        const fs = this.FS;
        if (bytes) {
          fs.mkdir('/user');
          for (const [name, content] of Object.entries(bytes)) {
            fs.writeFile(`/user/${name}`, content);
            fs.chmod(`/user/${name}`, 0o444);  // read-only, as the program's files are anywhere
          }
          fs.chdir('/user');
        } else {
          fs.chdir('/sample');
        }
        ready(this);
      },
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
    await keptFilesRead;
    Object.assign(ownFiles, taken);
    try {
      for (const [name, file] of Object.entries(taken)) await storage.keep(name, file);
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
    await keptFilesRead;
    ownFiles = {};
    for (const name of fileNames) {
      if (!files[name]) continue;
      ownFiles[name] = files[name] instanceof Blob ? files[name] : new Blob([files[name]]);
    }
    try {
      await storage.forget();
      for (const [name, blob] of Object.entries(ownFiles)) await storage.keep(name, blob);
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
    const ofRun = await moduleReady;
    for (const name of fileNames) files[name] = ofRun.FS.readFile(`/sample/${name}`);
    return files;
  }

  async function backToSample() {
    ownFiles = {};
    showMessage('');
    try {
      await storage.forget();
    } catch (error) {
      showMessage(`Your files could not be removed from this browser: ${error.message}`);
    }
    await startRun();
  }

  // The canvas as large as the stage allows: a whole number of device pixels per picture pixel
  // when at least one fits, so that every picture pixel is an equal square; below that a smooth
  // reduction, which keeps the letters readable where dropping pixel columns would not.
  function fitPicture() {
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    const whole = Math.floor(Math.min(width * ratio / pictureWidth, height * ratio / pictureHeight));
    let cssWidth, cssHeight;
    if (whole >= 1) {
      cssWidth = pictureWidth * whole / ratio;
      cssHeight = pictureHeight * whole / ratio;
    } else {
      const scale = Math.min(width / pictureWidth, height / pictureHeight);
      cssWidth = pictureWidth * scale;
      cssHeight = pictureHeight * scale;
    }
    // On device pixels, so that the blocks do not straddle them.
    const left = Math.floor((width - cssWidth) / 2 * ratio) / ratio;
    const top = Math.floor((height - cssHeight) / 2 * ratio) / ratio;
    canvas.classList.toggle('whole', whole >= 1);
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    canvas.style.left = `${left}px`;
    canvas.style.top = `${top}px`;
  }
  new ResizeObserver(fitPicture).observe(stage);
  window.addEventListener('resize', fitPicture);
  fitPicture();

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
  window.addEventListener('hashchange', () => {
    showMessage('');
    startRun();
  });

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
    for (const name of fileNames) modes[name] = module.FS.stat(`/user/${name}`).mode & 0o777;
    return modes;
  }

  // Called when drelmiks.js has loaded: the first run starts, and a choice of files made
  // before that has waited for it.
  function start() {
    programLoaded();
    startRun();
  }

  // The link to what the screen shows, as the program last said it.
  const shownAddress = () => address;

  return { start, openOwnFiles, useDataFiles, dataOnShow, showMessage, fileModes, shownAddress, measured };
})();
