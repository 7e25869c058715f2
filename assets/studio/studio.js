// The preview studio's page: the matrix of widgets × families in light and dark at the scrubber's time,
// the reloads of the selected widget on a time axis, the deep link of a click and the laid-out tree under
// the pointer. Every picture comes from the server (`widget-host serve`), which tells the page over
// server-sent events when the shared data or an asset changed.
'use strict';

const state = { start: 0, span: 86400, zone: 'UTC', rows: [], selected: null, tree: null, reloads: [], generation: 0 };
const $ = (id) => document.getElementById(id);
const slider = $('time');

const timeAt = () => state.start + Number(slider.value);
const format = (seconds) => new Date(seconds * 1000).toLocaleString('en-GB', { timeZone: state.zone, dateStyle: 'medium', timeStyle: 'short' }) + ' ' + state.zone;

async function getJSON(path) {
  const response = await fetch(path, { cache: 'no-store' });
  return response.json();
}

// The strings of an entry a person reads, for the row's summary.
function summary(entry) {
  const texts = [];
  const visit = (value, key) => {
    if (typeof value === 'string') {
      if (key !== 'date' && value.length > 1 && !/^(widget|https?):/.test(value) && !/^\d{8}$/.test(value) && !/^[0-9A-F]{8}-/i.test(value)) texts.push(value);
    } else if (Array.isArray(value)) value.forEach((v) => visit(v, key));
    else if (value && typeof value === 'object') Object.entries(value).forEach(([k, v]) => visit(v, k));
  };
  visit(entry, '');
  return texts.join(' · ');
}

function rowOf(kind, family) {
  return document.querySelector(`tr[data-kind="${kind}"][data-family="${family}"]`);
}

function buildMatrix() {
  const body = document.querySelector('#matrix tbody');
  body.textContent = '';
  for (const { kind, family } of state.rows) {
    const row = document.createElement('tr');
    row.dataset.kind = kind;
    row.dataset.family = family;
    row.innerHTML = `<td class="name">${kind}<br><small>${family}</small></td><td class="tile light"></td><td class="tile dark"></td><td class="entry"></td>`;
    body.appendChild(row);
  }
}

function picture(src, tile, appearance, row) {
  const img = new Image();
  img.src = src;
  img.width = tile.size.width;
  img.height = tile.size.height;
  img.alt = `${tile.kind} ${tile.family} ${appearance}`;
  img.className = `picture ${appearance}`;
  img.addEventListener('click', (event) => tap(row, tile, event));
  img.addEventListener('mousemove', (event) => hover(row, event));
  img.addEventListener('mouseleave', () => row.querySelectorAll('.box').forEach((b) => b.remove()));
  return img;
}

function show(row, tile) {
  const light = row.querySelector('td.light'), dark = row.querySelector('td.dark');
  const entry = row.querySelector('td.entry');
  light.textContent = '';
  dark.textContent = '';
  light.className = 'tile light';
  dark.className = 'tile dark';
  dark.hidden = false;
  light.colSpan = 1;
  row.dataset.failed = tile.failed ? 'true' : 'false';
  if (tile.failed) {
    light.colSpan = 2;
    dark.hidden = true;
    light.className = 'tile light failed';
    light.textContent = `✖ not drawn: ${tile.failed}`;
    entry.textContent = '';
    return;
  }
  light.appendChild(picture(tile.light, tile, 'light', row));
  if (tile.dark) {
    dark.appendChild(picture(tile.dark, tile, 'dark', row));
  } else {
    light.colSpan = 2;
    dark.hidden = true;
    const note = document.createElement('div');
    note.className = 'note';
    note.textContent = `Light and dark are one picture: ${tile.note}.`;
    light.appendChild(note);
  }
  entry.textContent = summary(tile.entry);
  row.tile = tile;
}

let drawing = Promise.resolve();
let queued = false;
// Draws every row again at the scrubber's time, after the drawing under way. Calls that come while one
// waits join it: a burst of changes draws once more, not once per change.
function drawAll(reason) {
  if (queued) return drawing;
  queued = true;
  drawing = drawing.then(async () => {
    queued = false;
    const at = timeAt();
    document.body.dataset.drawing = 'true';
    $('status').textContent = `drawing ${reason}…`;
    for (const { kind, family } of state.rows) {
      const tile = await getJSON(`/api/tile?kind=${kind}&family=${family}&t=${at}`);
      show(rowOf(kind, family), tile);
    }
    await Promise.all([...document.images].map((img) => img.decode().catch(() => {})));
    state.generation += 1;
    document.body.dataset.drawn = String(state.generation);
    document.body.dataset.drawing = 'false';
    $('status').textContent = `${reason} · ${state.rows.length} widgets drawn at ${format(at)}`;
    if (state.selected) await select(state.selected, false);
  });
  return drawing;
}

function placeCursor() {
  $('now').value = format(timeAt());
  $('cursor').style.left = `${(100 * Number(slider.value)) / state.span}%`;
}

async function select(row, loadReloads = true) {
  document.querySelectorAll('tr.selected').forEach((r) => r.classList.remove('selected'));
  row.classList.add('selected');
  state.selected = row;
  const { kind, family } = row.dataset;
  $('selected').textContent = `${kind} · ${family}`;
  const tile = row.tile;
  const policy = tile && tile.policy;
  $('reload').value = policy && policy.after ? policy.after : JSON.stringify(policy ?? '–');
  state.tree = await getJSON(`/api/tree?kind=${kind}&family=${family}&t=${timeAt()}`);
  if (loadReloads) {
    const found = await getJSON(`/api/reloads?kind=${kind}&family=${family}`);
    state.reloads = found.reloads || [];
    const axis = $('axis');
    axis.querySelectorAll('.reload, .switch').forEach((m) => m.remove());
    const mark = (seconds, className) => {
      const offset = seconds - state.start;
      if (offset < 0 || offset > state.span) return;
      const m = document.createElement('div');
      m.className = className;
      m.style.left = `${(100 * offset) / state.span}%`;
      m.title = format(seconds);
      axis.appendChild(m);
    };
    state.reloads.forEach((r) => mark(r, 'reload'));
    (found.entries || []).forEach((e) => mark(e, 'switch'));
  }
}

async function tap(row, tile, event) {
  await select(row);
  const answer = await getJSON(`/api/tap?kind=${tile.kind}&family=${tile.family}&t=${timeAt()}&x=${event.offsetX}&y=${event.offsetY}`);
  $('link').value = answer.url ?? 'none';
}

// The innermost node of the tree whose frame holds the point, with the path to it.
function nodeAt(node, x, y) {
  const f = node.frame;
  if (x < f.x || y < f.y || x > f.x + f.width || y > f.y + f.height) return null;
  for (let i = (node.children || []).length - 1; i >= 0; i -= 1) {
    const inner = nodeAt(node.children[i], x, y);
    if (inner) return inner;
  }
  return node;
}

function describe(node) {
  const lines = [`${node.type}  ${node.frame.x},${node.frame.y}  ${node.frame.width}×${node.frame.height}`];
  if (node.text) lines.push(`text: ${node.text}`);
  for (const run of node.runs || []) if (run.color && run.color.token) lines.push(`colour token: ${run.color.token}`);
  if (node.color && node.color.token) lines.push(`colour token: ${node.color.token}`);
  if (node.image) lines.push(`image: ${JSON.stringify(node.image)}`);
  if (node.accessibilityLabel) lines.push(`accessibility label: ${node.accessibilityLabel}`);
  if (node.link) lines.push(`link: ${node.link}`);
  if (node.widgetURL) lines.push(`widget URL: ${node.widgetURL}`);
  return lines.join('\n');
}

function hover(row, event) {
  if (row !== state.selected || !state.tree || !state.tree.frame) return;
  const node = nodeAt(state.tree, event.offsetX, event.offsetY);
  if (!node) return;
  $('node').textContent = describe(node);
  const cell = event.target.parentElement;
  let box = cell.querySelector('.box');
  if (!box) {
    box = document.createElement('div');
    box.className = 'box';
    cell.appendChild(box);
  }
  box.style.left = `${event.target.offsetLeft + node.frame.x}px`;
  box.style.top = `${event.target.offsetTop + node.frame.y}px`;
  box.style.width = `${node.frame.width}px`;
  box.style.height = `${node.frame.height}px`;
}

function stepHour(direction) {
  slider.value = String(Math.min(state.span, Math.max(0, Number(slider.value) + direction * 3600)));
  changed();
}

function stepReload(direction) {
  const now = timeAt();
  const candidates = direction > 0 ? state.reloads.filter((r) => r > now + 0.5) : state.reloads.filter((r) => r < now - 0.5).reverse();
  if (!candidates.length) return;
  slider.value = String(Math.round(candidates[0] - state.start));
  changed();
}

let pending;
function changed() {
  placeCursor();
  clearTimeout(pending);
  pending = setTimeout(() => drawAll('time changed'), 150);
}

async function main() {
  const setup = await getJSON('/api/setup');
  Object.assign(state, { start: setup.start, span: setup.span, zone: setup.zone, rows: setup.rows });
  slider.max = String(setup.span);
  $('where').textContent = `device ${setup.device} · zone ${setup.zone} · from ${format(setup.start)}`;
  placeCursor();
  buildMatrix();
  slider.addEventListener('input', changed);
  $('previous-hour').addEventListener('click', () => stepHour(-1));
  $('next-hour').addEventListener('click', () => stepHour(1));
  $('previous-reload').addEventListener('click', () => stepReload(-1));
  $('next-reload').addEventListener('click', () => stepReload(1));
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    event.preventDefault();
    const direction = event.key === 'ArrowRight' ? 1 : -1;
    if (event.shiftKey) stepReload(direction);
    else stepHour(direction);
  });
  const events = new EventSource('/events');
  events.addEventListener('change', (event) => drawAll(`changed: ${JSON.parse(event.data).file.split('/').pop()}`));
  await drawAll('first look');
  const first = document.querySelector('#matrix tbody tr');
  if (first) await select(first);
}

main();
