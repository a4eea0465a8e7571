// The overview of the whole record beside the viewer, once the reader opens it: a chart of the
// months (the records library's overview, drawn by a module of its own, drelmiks-overview.js,
// in the language and for the lysimeter of the plate on show), with the plate's 93 days marked.
// A click, a tap, or Enter on a focused month opens that month's plate as a link does: the
// program follows it by its own keys. Arrow keys move between the months, Tab leaves the chart;
// a focused or hovered month's words are said below it, and the yearly sums are also a table.
// page.js loads this script after the first picture, or when the reader first opens it.
'use strict';

const drelmiksOverview = (() => {
  const main = document.querySelector('main');
  const panel = document.getElementById('overview');
  const chart = document.getElementById('overview-chart');
  const said = document.getElementById('overview-words');
  const yearsTable = document.getElementById('overview-years-table');
  const yearsSummary = document.querySelector('#overview-years summary');
  const button = document.getElementById('show-overview');
  const openNote = drelmiksPage.overviewNote;
  const languages = { nl: 1, en: 2, de: 3 };
  const plateDays = 93;
  const hint = 'Click, tap or press Enter on a month to open its plate; arrow keys move between months.';
  const svgNames = 'http://www.w3.org/2000/svg';

  let module = null;      // the module, once loaded (a promise)
  let readVersion = null; // the data set whose overview the module holds
  let drawn = '';         // "language lysimeter" of the chart on show
  let months = [];        // the chart's month groups, in order
  let current = 0;        // the month that takes the focus when Tab comes to the chart
  let mark = null;        // the rectangle over the plate's days
  let work = Promise.resolve();
  let language = languages.en;
  let lysimeter = 1;

  function loadModule() {
    if (!module) {
      module = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'drelmiks-overview.js';
        script.onload = () => resolve(window.createDrelmiksOverview());
        script.onerror = () => reject(new Error('The overview could not be loaded.'));
        document.head.appendChild(script);
      }).catch(error => {
        module = null;
        throw error;
      });
    }
    return module;
  }

  // The parts of the address of what the program shows ("lang=en&lysimeter=2&...").
  const plateParts = () => new URLSearchParams(drelmiksPage.shownAddress());

  // The module's overview of the data the run reads, computed once for each data set.
  async function readData(overview) {
    const data = drelmiksPage.runBytes();
    if (data.version === readVersion) return '';
    const [daily, profiles] = [data.files['DRELMIKS.WN1'], data.files['DRELMIKS.WN2']];
    const dailyAt = overview._malloc(Math.max(daily.length, 1));
    const profilesAt = overview._malloc(Math.max(profiles.length, 1));
    try {
      if (!dailyAt || !profilesAt) throw new Error('The data files are too large for the overview in this browser.');
      overview.HEAPU8.set(daily, dailyAt);
      overview.HEAPU8.set(profiles, profilesAt);
      const problem = overview.UTF8ToString(overview._overview_read(dailyAt, daily.length, profilesAt, profiles.length));
      readVersion = data.version;
      drawn = '';
      return problem;
    } finally {
      if (dailyAt) overview._free(dailyAt);
      if (profilesAt) overview._free(profilesAt);
    }
  }

  function draw(overview) {
    chart.innerHTML = overview.UTF8ToString(overview._overview_picture(language, lysimeter)).replace(/^<\?xml[^>]*>\s*/, '');
    yearsTable.innerHTML = overview.UTF8ToString(overview._overview_years(language, lysimeter));
    yearsSummary.textContent = yearsTable.querySelector('caption').textContent;  // in the chart's language
    const svg = chart.querySelector('svg');
    svg.setAttribute('role', 'group');
    svg.setAttribute('aria-label', svg.querySelector('title').textContent);
    months = Array.from(svg.querySelectorAll('g.month'));
    for (const month of months) {
      month.setAttribute('role', 'button');
      month.setAttribute('tabindex', '-1');
    }
    mark = document.createElementNS(svgNames, 'rect');
    mark.setAttribute('class', 'plate-mark');
    mark.setAttribute('visibility', 'hidden');
    svg.appendChild(mark);
    current = Math.min(current, Math.max(months.length - 1, 0));
    if (months.length) months[current].setAttribute('tabindex', '0');
  }

  const daysInMonth = (year, month) => new Date(Date.UTC(year, month, 0)).getUTCDate();

  // A month's column on the chart: x, y, width and height.
  const columnOf = month => {
    const column = month.querySelector('.month-hit');
    const [x, y, width, height] = ['x', 'y', 'width', 'height'].map(name => Number(column.getAttribute(name)));
    return { x, y, width, height };
  };

  // Where a day stands on the chart: its share of its month's column, and the month; null for a
  // day outside the record.
  function dayPlace(date) {
    const key = `${date.getUTCFullYear()}-${String(date.getUTCMonth() + 1).padStart(2, '0')}`;
    const month = months.find(group => group.dataset.month === key);
    if (!month) return null;
    const column = columnOf(month);
    const dayWidth = column.width / daysInMonth(date.getUTCFullYear(), date.getUTCMonth() + 1);
    return { ...column, x: column.x + dayWidth * (date.getUTCDate() - 1), dayWidth, month };
  }

  // The mark over the plate's 93 days, from its first day in the address.
  function placeMark(day) {
    const first = /^\d{4}-\d{2}-\d{2}$/.test(day || '') ? new Date(`${day}T00:00:00Z`) : null;
    const start = first && dayPlace(first);
    if (!start) {
      mark.setAttribute('visibility', 'hidden');
      return null;
    }
    const last = new Date(first.getTime() + (plateDays - 1) * 86400000);
    const end = dayPlace(last);
    const lastColumn = columnOf(months[months.length - 1]);
    const right = end ? end.x + end.dayWidth : lastColumn.x + lastColumn.width;  // past the record's end
    mark.setAttribute('x', start.x);
    mark.setAttribute('y', start.y);
    mark.setAttribute('width', Math.max(right - start.x, 1));
    mark.setAttribute('height', start.height);
    mark.setAttribute('visibility', 'visible');
    return start.month;
  }

  // Scrolls the chart, and only the chart, so that `element` is in view: by as little as it
  // takes, or with the element in the middle.
  function bringIntoView(element, middle = false) {
    const box = element.getBoundingClientRect();
    const view = chart.getBoundingClientRect();
    if (middle) chart.scrollLeft += (box.left + box.right - view.left - view.right) / 2;
    else if (box.left < view.left) chart.scrollLeft -= view.left - box.left + 20;
    else if (box.right > view.right) chart.scrollLeft += box.right - view.right + 20;
  }

  function takeFocusAt(index) {
    if (!months.length) return;
    months[current].setAttribute('tabindex', '-1');
    current = Math.max(0, Math.min(index, months.length - 1));
    const month = months[current];
    month.setAttribute('tabindex', '0');
    month.focus({ preventScroll: true });
    bringIntoView(month);
  }

  // The chart as the run shows it: its data, language and lysimeter, and the plate's mark.
  async function update() {
    if (panel.hidden) return;
    let overview;
    try {
      overview = await loadModule();
    } catch (error) {
      said.textContent = error.message;
      return;
    }
    let problem;
    try {
      problem = await readData(overview);
    } catch (error) {
      said.textContent = error.message;
      return;
    }
    // Where the run does not say them (on the language screen, or before it), the chart keeps
    // its language and lysimeter.
    const parts = plateParts();
    language = languages[parts.get('lang')] || language;
    lysimeter = Number(parts.get('lysimeter')) || lysimeter;
    if (drawn !== `${language} ${lysimeter}`) {
      draw(overview);
      drawn = `${language} ${lysimeter}`;
      said.textContent = problem || hint;
    }
    const marked = placeMark(parts.get('day'));
    if (marked && !chart.contains(document.activeElement)) {
      months[current].setAttribute('tabindex', '-1');
      current = months.indexOf(marked);
      marked.setAttribute('tabindex', '0');
      bringIntoView(mark, true);
    }
  }
  // One update at a time, in order.
  const refresh = () => { work = work.then(update, update); return work; };

  // Opens the month's plate for the lysimeter, tube and correction on show, as a link does.
  function openPlate(month) {
    const parts = plateParts();
    const link = new URLSearchParams();
    link.set('lang', Object.keys(languages).find(name => languages[name] === language));
    link.set('lysimeter', String(lysimeter));
    for (const name of ['tube', 'cor']) if (parts.has(name)) link.set(name, parts.get(name));
    link.set('day', `${month.dataset.month}-01`);
    drelmiksPage.followLink(link.toString());
  }

  const monthOf = target => target instanceof Element ? target.closest('g.month') : null;
  const sayMonth = month => { said.textContent = month.querySelector('title').textContent; };

  chart.addEventListener('click', event => {
    const month = monthOf(event.target);
    if (!month) return;
    takeFocusAt(months.indexOf(month));
    openPlate(month);
  });
  chart.addEventListener('focusin', event => {
    const month = monthOf(event.target);
    if (month) sayMonth(month);
  });
  chart.addEventListener('pointerover', event => {
    const month = monthOf(event.target);
    if (month) sayMonth(month);
  });
  chart.addEventListener('keydown', event => {
    const month = monthOf(event.target);
    if (!month || event.altKey || event.ctrlKey || event.metaKey) return;
    const at = months.indexOf(month);
    const moves = { ArrowLeft: at - 1, ArrowRight: at + 1, ArrowUp: at - 12, ArrowDown: at + 12,
      PageUp: at - 12, PageDown: at + 12, Home: 0, End: months.length - 1 };
    if (event.key in moves) takeFocusAt(moves[event.key]);
    else if (event.key === 'Enter' || event.key === ' ') {
      if (!event.repeat) openPlate(month);  // a held key opens the plate once
    } else return;
    event.preventDefault();
  });

  // The overview's style sheet, which the page's first picture does not wait for.
  const styleSheet = new Promise(resolve => {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = 'overview.css';
    link.onload = link.onerror = () => resolve();
    document.head.appendChild(link);
  });

  async function show(open) {
    if (open) await styleSheet;
    panel.hidden = !open;
    main.classList.toggle('with-overview', open);
    button.setAttribute('aria-expanded', String(open));
    try {
      if (open) localStorage.setItem(openNote, '1');
      else localStorage.removeItem(openNote);
    } catch {
      // Not kept: the next visit starts with the overview closed.
    }
    if (open) refresh();
  }

  document.addEventListener('drelmiks-shown', refresh);

  return { show, refresh };
})();
