// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// What every browser test shares: the built folder served on a free port of
// the loopback, Debian's Chromium driven headless, the story's pictures
// read from the build, and the page's canvas read back as pixels.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

export const webFolder = process.env.MOKEMOKE_WEB_FOLDER;
export const pictureFolder = process.env.MOKEMOKE_WEB_PICTURES;
if (!webFolder || !pictureFolder)
  throw new Error('set MOKEMOKE_WEB_FOLDER (the built page) and MOKEMOKE_WEB_PICTURES (its cg/ folder)');

// Python's own static server, as a reader would try the folder.
export async function serve(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
                       { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', chunk => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match)
        resolve(Number(match[1]));
    });
    server.on('exit', code => reject(new Error(`the web server ended with ${code}: ${seen}`)));
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.MOKEMOKE_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
}

// A 24-bit bottom-up bitmap, as the generator writes the pictures.
export function readBitmap(file) {
  const bytes = readFileSync(file);
  const offset = bytes.readUInt32LE(10);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  const bits = bytes.readUInt16LE(28);
  if (bits !== 24)
    throw new Error(`${file}: ${bits} bits a pixel, not 24`);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = offset + (height - 1 - y) * stride;
    for (let x = 0; x < width; ++x) {
      rgb[(y * width + x) * 3] = bytes[row + x * 3 + 2];
      rgb[(y * width + x) * 3 + 1] = bytes[row + x * 3 + 1];
      rgb[(y * width + x) * 3 + 2] = bytes[row + x * 3];
    }
  }
  return { width, height, rgb };
}
export const picture = name => readBitmap(path.join(pictureFolder, name));

// The page as the reader sees it, as RGB pixels.
export async function pagePixels(page) {
  const png = await page.screenshot({ type: 'png' });
  return page.evaluate(async data => {
    const image = await createImageBitmap(new Blob([new Uint8Array(data)], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, image.width, image.height).data;
    return { width: image.width, height: image.height, rgba: Array.from(rgba) };
  }, Array.from(png));
}

// Where the story's scene (the picture and the caption strip under it, 301 x
// 233) lies on a page of this size: at the largest whole zoom, centred.
export function scenePlacement(width, height) {
  const zoom = Math.max(1, Math.min(Math.floor(width / 301), Math.floor(height / 233)));
  return { zoom, x: Math.floor((width - 301 * zoom) / 2), y: Math.floor((height - 233 * zoom) / 2) };
}

// The share of the picture's pixels that differ on the page: each picture
// pixel is read at the middle of its zoom x zoom square.
export function pictureDifference(pixels, expected) {
  const { zoom, x, y } = scenePlacement(pixels.width, pixels.height);
  let differ = 0;
  for (let py = 0; py < expected.height; ++py) {
    for (let px = 0; px < expected.width; ++px) {
      const sx = x + px * zoom + (zoom >> 1), sy = y + py * zoom + (zoom >> 1);
      const at = (sy * pixels.width + sx) * 4, want = (py * expected.width + px) * 3;
      for (let c = 0; c < 3; ++c) {
        if (Math.abs(pixels.rgba[at + c] - expected.rgb[want + c]) > 2) {
          ++differ;
          break;
        }
      }
    }
  }
  return differ / (expected.width * expected.height);
}

// Waits until the page shows the picture (within a few stray pixels).
export async function waitForPicture(page, name, timeout = 15000) {
  const expected = picture(name);
  const until = Date.now() + timeout;
  let difference = 1;
  while (Date.now() < until) {
    difference = pictureDifference(await pagePixels(page), expected);
    if (difference < 0.01)
      return;
    await page.waitForTimeout(50);
  }
  throw new Error(`the page did not show ${name}: ${(difference * 100).toFixed(1)} % of its pixels differ`);
}

// Whether every pixel of the page outside the scene is `rgb`: the four bands
// around it, where the page is larger than the scene.
export function aroundTheScene(pixels, rgb) {
  const { zoom, x, y } = scenePlacement(pixels.width, pixels.height);
  const right = x + 301 * zoom, bottom = y + 233 * zoom;
  let differ = 0, seen = 0;
  for (let py = 0; py < pixels.height; ++py) {
    for (let px = 0; px < pixels.width; ++px) {
      if (px >= x && px < right && py >= y && py < bottom)
        continue;
      ++seen;
      const at = (py * pixels.width + px) * 4;
      if (rgb.some((c, i) => Math.abs(pixels.rgba[at + i] - c) > 2))
        ++differ;
    }
  }
  return { seen, differ };
}

export async function waitForAround(page, rgb, what) {
  let last;
  await waitUntil(async () => {
    last = aroundTheScene(await pagePixels(page), rgb);
    return last.seen > 0 && last.differ === 0;
  }, `${what} (${last?.differ} of ${last?.seen} pixels around the scene differ)`);
}

export const white = [255, 255, 255], black = [0, 0, 0];

// The reader's data folder in the page: kept in the browser's IndexedDB.
const storedFolder = '/home/web_user/.local/share';
export const dataFolder = `${storedFolder}/mokemoke`;
// The bundled record is the game's defaults: what a game reset writes.
export const defaultRecord = Array.from(readFileSync(path.join(pictureFolder, '..', 'dat', 'my.dat')));
// What every reset writes as the results file, as the desktop's tests expect
// it (Shift_JIS, CR LF).
export const resultsBytes = Array.from(Buffer.from('819a835c838b8378815b836920766572312e300d0a0d0a0d0a', 'hex'));
export const myDat = `${dataFolder}/my.dat`;
export const resultsFile = `${dataFolder}/成績.txt`;

// Opens the page and waits until the program runs in it.
export async function openStory(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.mokemoke?.FS !== undefined, null, { timeout: 15000 });
  // The first picture drawn: the window is up and takes keys.
  await waitForPicture(page, '00.bmp');
}

// A file of the page's file system as bytes, or null when there is none.
export async function pageFile(page, file) {
  return page.evaluate(file => {
    try {
      return Array.from(window.mokemoke.FS.readFile(file));
    } catch {
      return null;
    }
  }, file);
}

// A file as the browser keeps it in IndexedDB (what a reload reads back),
// or null when none is kept.
export async function keptFile(page, file) {
  return page.evaluate(([database, file]) => new Promise((resolve, reject) => {
    const open = indexedDB.open(database);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(null);
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        db.close();
        // Kept as the module's heap view gave it (an Int8Array): read as bytes.
        const contents = get.result?.contents;
        resolve(contents ? Array.from(new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength))
                         : null);
      };
    };
  }), [storedFolder, file]);
}

// Polls until check() is true; the timeout says what did not happen.
export async function waitUntil(check, what, timeout = 10000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    if (await check())
      return;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  throw new Error(`${what} did not happen within ${timeout} ms`);
}

// The page served and Chromium started once for a test file, both ended after
// its tests: `served.server.url`, `served.browser`.
export function servedBrowser() {
  const served = {};
  before(async () => {
    served.server = await serve(webFolder);
    served.browser = await launch();
  });
  after(async () => {
    await served.browser?.close();
    served.server?.stop();
  });
  return served;
}
