// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// The story's page beside its floors in headless Chromium (bench/web_page.sh
// runs it): the program's page, the bare Qt page and the bare Web Audio page
// take turns, RUNS times, each in a fresh browser context (nothing cached),
// served from the loopback with their pre-compressed files as a host serves
// them. Measured in the page itself:
//   first picture   navigation start to the canvas holding cg/00.bmp
//   click → canvas  a press to the canvas holding the next picture (the first
//                   click) or changed at all (the later ones)
//   click → sound   a press to the first samples that are not silent, read by
//                   an AnalyserNode on whatever plays to the speakers
// The canvas is read right after each write into it (putImageData and
// drawImage); the sound as the browser tests hear it (tests/web/speakers.js).
//
// Usage: node pagebench.mjs PROGRAM QTFLOOR SOUNDFLOOR PICTURES
//   (the three folders, and the story's cg/ folder); RUNS, CLICKS, TRACE=1.
import { createReadStream, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

// How the browser tests hear a page.
import { listenToTheSpeakers } from '../../tests/web/speakers.js';

// The driver the browser tests install (tests/web/package-lock.json).
const require = createRequire(new URL('../../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const [programFolder, qtFloorFolder, soundFloorFolder, pictureFolder] = process.argv.slice(2);
if (!pictureFolder)
  throw new Error('usage: pagebench.mjs PROGRAM QTFLOOR SOUNDFLOOR PICTURES');
const runs = Number(process.env.RUNS ?? 15);
const clicks = Number(process.env.CLICKS ?? 6);
const viewport = { width: 960, height: 720 };

// --- the server: static files, the .br or .gz beside a file sent in its
// place when the browser takes that encoding (as nginx's brotli_static and
// gzip_static, Caddy's precompressed).
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const folders = { program: programFolder, qt: qtFloorFolder, sound: soundFloorFolder };
function exists(file) {
  try {
    return statSync(file).isFile();
  } catch {
    return false;
  }
}
const server = http.createServer((request, response) => {
  const [, site, ...rest] = decodeURIComponent(new URL(request.url, 'http://x').pathname).split('/');
  const folder = folders[site];
  const name = rest.join('/') || 'index.html';
  const file = folder && path.join(folder, path.normalize(name));
  if (!file || !file.startsWith(folder) || !exists(file)) {
    response.writeHead(404).end();
    return;
  }
  const accepted = request.headers['accept-encoding'] ?? '';
  const headers = { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                    'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
  let sent = file;
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (accepted.includes(encoding) && exists(file + suffix)) {
      sent = file + suffix;
      headers['Content-Encoding'] = encoding;
      break;
    }
  }
  headers['Content-Length'] = statSync(sent).size;
  response.writeHead(200, headers);
  createReadStream(sent).pipe(response);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- the pictures the canvas is compared against, sampled on a grid.
function readBitmap(file) {
  const bytes = readFileSync(file);
  const offset = bytes.readUInt32LE(10), width = bytes.readInt32LE(18), height = bytes.readInt32LE(22);
  const stride = Math.ceil((width * 3) / 4) * 4;
  return { width, height, at: (x, y) => {
    const p = offset + (height - 1 - y) * stride + x * 3;
    return [bytes[p + 2], bytes[p + 1], bytes[p]];
  } };
}
function samples(name) {
  const bitmap = readBitmap(path.join(pictureFolder, name));
  const points = [];
  for (let y = 1; y < bitmap.height; y += 3)
    for (let x = 1; x < bitmap.width; x += 3)
      points.push([x, y, ...bitmap.at(x, y)]);
  return points;
}
const expected = { '00.bmp': samples('00.bmp'), '01.bmp': samples('01.bmp') };

// --- in the page, before its own scripts.
function watch(expected) {
  const seen = (window.benchSeen = { writes: [] });

  // The story's scene (301 x 233) at the largest whole zoom, centred, on the
  // page; read back from a canvas in its own pixels.
  const zoom = Math.max(1, Math.min(Math.floor(innerWidth / 301), Math.floor(innerHeight / 233)));
  const scene = { x: Math.floor((innerWidth - 301 * zoom) / 2), y: Math.floor((innerHeight - 233 * zoom) / 2) };
  function look(canvas) {
    const box = canvas.getBoundingClientRect();
    if (box.width === 0 || box.height === 0)
      return null;
    const scale = canvas.width / box.width;
    const left = Math.round((scene.x - box.left) * scale), top = Math.round((scene.y - box.top) * scale);
    const size = Math.round(zoom * scale);
    if (left < 0 || top < 0 || left + 301 * size > canvas.width || top + 233 * size > canvas.height)
      return null;
    const pixels = canvas.getContext('2d').getImageData(left, top, 301 * size, 233 * size).data;
    const rowBytes = 301 * size * 4;
    const pixel = (x, y) => ((y * size + (size >> 1)) * rowBytes) + (x * size + (size >> 1)) * 4;
    let picture = null;
    for (const [name, points] of Object.entries(expected)) {
      let differ = 0;
      for (const [x, y, r, g, b] of points) {
        const p = pixel(x, y);
        if (Math.abs(pixels[p] - r) > 2 || Math.abs(pixels[p + 1] - g) > 2 || Math.abs(pixels[p + 2] - b) > 2)
          ++differ;
      }
      if (differ < points.length * 0.01)
        picture = name;
    }
    // The whole scene's look, captions included, to see that it changed.
    let signature = 0;
    for (let y = 0; y < 233; ++y)
      for (let x = 0; x < 301; ++x) {
        const p = pixel(x, y);
        signature = (Math.imul(signature, 31) + (pixels[p] << 16 | pixels[p + 1] << 8 | pixels[p + 2])) | 0;
      }
    return { picture, signature };
  }
  for (const method of ['putImageData', 'drawImage']) {
    const write = CanvasRenderingContext2D.prototype[method];
    CanvasRenderingContext2D.prototype[method] = function (...rest) {
      const result = write.apply(this, rest);
      const at = performance.now();
      const looked = look(this.canvas);
      if (looked)
        seen.writes.push({ at, ...looked });
      return result;
    };
  }
}

async function waitFor(page, check, what, timeout = 20000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const value = await page.evaluate(check);
    if (value !== null && value !== undefined)
      return value;
    await page.waitForTimeout(20);
  }
  throw new Error(`${what} did not happen within ${timeout} ms`);
}

// One page opened and clicked CLICKS times, a second apart (the story's
// sounds ring out well within it). What each press brought, in ms.
async function measure(browser, site, { pictures }) {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(watch, pictures ? expected : {});
  await context.addInitScript(listenToTheSpeakers);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await page.goto(`${origin}/${site}/`);
  if (pictures)
    await waitFor(page, () => window.benchSeen.writes.find(w => w.picture === '00.bmp')?.at, `${site}: the first picture`);
  else
    await page.waitForLoadState('load');
  await page.waitForTimeout(500);
  for (let i = 0; i < clicks; ++i) {
    await page.mouse.click(viewport.width / 2, viewport.height / 2);
    await page.waitForTimeout(1000);
  }
  const seen = await page.evaluate(() => ({ ...window.benchSeen, ...window.mokemokeHeard }));
  await context.close();
  if (errors.length)
    throw new Error(`${site}: the page reported errors: ${errors.join('; ')}`);
  if (process.env.TRACE)
    console.error(site, JSON.stringify(seen));

  const figures = { canvas: [], sound: [] };
  if (pictures)
    figures.firstPicture = seen.writes.find(w => w.picture === '00.bmp').at;
  seen.presses.forEach((pressed, i) => {
    const next = seen.presses[i + 1] ?? Infinity;
    const onset = seen.onsets.find(at => at >= pressed && at < next);
    figures.sound.push(onset === undefined ? null : onset - pressed);
    if (!pictures)
      return;
    const before = seen.writes.filter(w => w.at < pressed).at(-1);
    const shown = seen.writes.find(w => w.at >= pressed && w.at < next &&
                                        (i === 0 ? w.picture === '01.bmp' : w.signature !== before?.signature));
    figures.canvas.push(shown === undefined ? null : shown.at - pressed);
  });
  if (seen.running !== null && seen.presses.length)
    figures.running = seen.running - seen.presses[0];
  return figures;
}

const browser = await chromium.launch({
  executablePath: process.env.MOKEMOKE_CHROMIUM ?? '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--autoplay-policy=user-gesture-required'],
});
const pages = { program: { pictures: true }, qt: { pictures: true }, sound: { pictures: false } };
const results = { program: [], qt: [], sound: [] };
try {
  // One round not counted: the first start of the browser's own parts.
  for (const site of Object.keys(pages))
    await measure(browser, site, pages[site]);
  for (let run = 0; run < runs; ++run) {
    // Program and floors take turns; which comes first alternates.
    const order = run % 2 ? ['qt', 'sound', 'program'] : ['program', 'qt', 'sound'];
    for (const site of order)
      results[site].push(await measure(browser, site, pages[site]));
    process.stderr.write(`run ${run + 1}/${runs}\r`);
  }
} finally {
  await browser.close();
  server.close();
}
process.stderr.write('\n');

// --- the table.
const median = values => {
  const v = values.filter(x => x !== null && x !== undefined).sort((a, b) => a - b);
  if (!v.length)
    return null;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const percentile = (values, p) => {
  const v = values.filter(x => x !== null && x !== undefined).sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.round((v.length - 1) * p))] : null;
};
const missed = values => values.filter(x => x === null || x === undefined).length;
const all = (site, pick) => results[site].flatMap(pick);
const rows = [
  ['first picture', 'qt', r => [r.firstPicture], 'qt', 1.2],
  ['first click → canvas', 'qt', r => [r.canvas[0]], 'qt', null],
  ['later clicks → canvas', 'qt', r => r.canvas.slice(1), 'qt', 1.2],
  ['first click → sound', 'sound', r => [r.sound[0]], 'sound', null],
  ['later clicks → sound', 'sound', r => r.sound.slice(1), 'sound', 1.2],
  // Negative where the page's audio ran before the press (headless Chromium
  // lets an AudioContext made before any gesture run).
  ['first press → audio running', 'sound', r => [r.running], 'sound', null],
];
const cell = values => {
  const m = median(values);
  if (m === null)
    return '-';
  const gone = missed(values);
  return `${m.toFixed(1)} (${percentile(values, 0.1).toFixed(0)}–${percentile(values, 0.9).toFixed(0)})` +
         (gone ? ` ${gone} missed` : '');
};
console.log(`the page beside its floors in headless Chromium, ms: median (10th–90th percentile), ${runs} runs, ` +
            `${clicks} clicks each, viewport ${viewport.width}x${viewport.height}`);
const pad = (text, width) => String(text).padEnd(width);
console.log(`  ${pad('', 30)}${pad('program', 24)}${pad('floor', 24)}${pad('ratio', 8)}goal`);
for (const [label, floorSite, pick, , goal] of rows) {
  const ours = all('program', pick), floor = all(floorSite, pick);
  const ratio = median(ours) > 0 && median(floor) > 0 ? (median(ours) / median(floor)).toFixed(2) : '-';
  const floorName = floorSite === 'qt' ? 'bare Qt' : 'bare Web Audio';
  console.log(`  ${pad(label, 30)}${pad(cell(ours), 24)}${pad(`${cell(floor)}`, 24)}${pad(ratio, 8)}` +
              `${goal ? `≤ ${goal} (${floorName})` : `(${floorName})`}`);
}
console.log('each run, program | bare Qt | bare Web Audio (first picture; first click canvas, sound):');
for (let run = 0; run < runs; ++run) {
  const [p, q, s] = ['program', 'qt', 'sound'].map(site => results[site][run]);
  const f = x => (x === null || x === undefined ? '-' : x.toFixed(0));
  console.log(`  ${f(p.firstPicture)} ${f(p.canvas[0])} ${f(p.sound[0])} | ${f(q.firstPicture)} ${f(q.canvas[0])} | ` +
              `${f(s.sound[0])}`);
}
