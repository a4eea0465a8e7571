// The page around the viewer. Each run of the program is a fresh module (createDrelmiks, from
// drelmiks.js) that gets a `page` object: the canvas to present to, the key events to take,
// the error box. The reader's own data files are kept here, in the browser's memory only, and
// written into each new run's file system before the program starts.
'use strict';

const drelmiksPage = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const dataNote = document.getElementById('data-note');
  const errorBox = document.getElementById('error-box');
  const endBox = document.getElementById('end-box');
  const endText = document.getElementById('end-text');
  const fileNames = ['DRELMIKS.WN1', 'DRELMIKS.WN2'];

  // Keys whose browser meaning (scrolling, focus, reload, help) must not happen while the
  // program reads keys.
  const ownKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
    'PageUp', 'PageDown', 'Tab', ' ', 'Enter', 'Backspace', 'Escape',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12']);

  // What the page measured, read by the browser tests: when the first picture appeared (ms
  // after navigation began), and for each key that changed the picture the time from its
  // keydown to the picture being on the canvas; how often the run in progress has waited for
  // a key; the exit status last shown.
  const measured = { firstPicture: null, keyToCanvas: [], keyWaits: 0, ended: null, runs: 0 };

  let ownFiles = null;  // { 'DRELMIKS.WN1': Uint8Array, ... } once the reader has opened some
  let run = null;       // the page object of the run in progress
  let module = null;    // the module of the run in progress

  // The page object one run of the program talks to (platform/web_window.cpp).
  function makeRun() {
    const keys = [];
    let wake = null;
    let keyTime = null;
    let errorShown = false;
    return {
      open(caption) {
        document.title = caption;
        canvas.classList.remove('closed');
        return true;
      },
      close() { canvas.classList.add('closed'); },
      present(rgba, width, height) {
        context.putImageData(new ImageData(rgba, width, height), 0, 0);
        const now = performance.now();
        if (measured.firstPicture === null) measured.firstPicture = now;
        if (keyTime !== null) measured.keyToCanvas.push(now - keyTime);
        keyTime = null;
      },
      takeKey() { return keys.length ? keys.shift() : null; },
      keyArrived() {
        measured.keyWaits += 1;
        if (keys.length) return Promise.resolve();
        return new Promise(resolve => { wake = resolve; });
      },
      showErrorBox(text) {
        errorShown = true;
        document.getElementById('error-text').textContent = text.replace(/\r/g, '');
        errorBox.hidden = false;
        const ok = document.getElementById('error-ok');
        ok.focus();
        return new Promise(resolve => {
          ok.onclick = () => {
            errorBox.hidden = true;
            errorShown = false;
            resolve();
          };
        });
      },
      key(event) {
        if (errorShown) return false;
        keys.push({ key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey });
        keyTime = performance.now();
        if (wake) {
          const resolve = wake;
          wake = null;
          resolve();
        }
        return true;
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

  function describeData() {
    dataNote.textContent = ownFiles
      ? `Data: your files (${Object.keys(ownFiles).join(', ')})`
      : 'Data: the sample data set';
  }

  // Starts the program again from the beginning, on the reader's files if there are any.
  function start() {
    // A run still waiting for a key is simply left behind: it gets no key any more.
    endBox.hidden = true;
    errorBox.hidden = true;
    canvas.classList.add('closed');  // the new run has no window until it opens one
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (document.activeElement) document.activeElement.blur();
    const thisRun = makeRun();
    run = thisRun;
    measured.runs += 1;
    measured.keyWaits = 0;
    measured.ended = null;
    describeData();
    module = {
      page: thisRun,
      print: text => console.log(text),
      printErr: text => console.error(text),
      onRuntimeInitialized() {
        const fs = this.FS;
        if (ownFiles) {
          fs.mkdir('/user');
          for (const [name, bytes] of Object.entries(ownFiles)) {
            fs.writeFile(`/user/${name}`, bytes);
            fs.chmod(`/user/${name}`, 0o444);  // read-only, as the program's files are anywhere
          }
          fs.chdir('/user');
        } else {
          fs.chdir('/sample');
        }
      },
      onExit(status) { if (run === thisRun) ended(status); },
      onAbort(what) { if (run === thisRun) ended(`aborted: ${what}`); },
    };
    createDrelmiks(module);
  }

  // The reader's files, by name; other files are left out.
  async function openOwnFiles(fileList) {
    const files = Array.from(fileList);  // the input's list empties when the input is reset
    const taken = {};
    for (const file of files) {
      const name = file.name.toUpperCase();
      if (!fileNames.includes(name)) continue;
      try {
        taken[name] = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        dataNote.textContent = `${file.name} could not be read: ${error.message}`;
        return;
      }
    }
    if (Object.keys(taken).length === 0) {
      dataNote.textContent = 'Choose or drop files named DRELMIKS.WN1 and DRELMIKS.WN2.';
      return;
    }
    ownFiles = taken;
    start();
  }

  // exit() ends a run by throwing the runtime's ExitStatus up through the resumed key wait;
  // onExit has already shown the status, so it is no error of the page.
  const isExit = reason => reason && reason.name === 'ExitStatus';
  window.addEventListener('error', event => { if (isExit(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', event => { if (isExit(event.reason)) event.preventDefault(); });

  document.addEventListener('keydown', event => {
    if (!run || event.metaKey) return;
    if (!run.key(event)) return;
    if (ownKeys.has(event.key)) event.preventDefault();
  });
  document.getElementById('start-again').addEventListener('click', start);
  document.getElementById('files').addEventListener('change', event => {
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

  // The permission bits of the reader's files as the program finds them.
  function fileModes() {
    const modes = {};
    if (!ownFiles) return modes;
    for (const name of Object.keys(ownFiles)) modes[name] = module.FS.stat(`/user/${name}`).mode & 0o777;
    return modes;
  }

  return { start, openOwnFiles, fileModes, measured };
})();
