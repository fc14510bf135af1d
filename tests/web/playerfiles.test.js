// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// The player data in and out of a browser page: F9 brings a my.dat in, F10
// takes my.dat and 成績.txt out, and a my.dat that does not read is refused
// with the error it gets at the start, changing nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  defaultRecord as defaults, keptFile, myDat, openStory, pageFile, resultsBytes as results,
  resultsFile, servedBrowser, waitForPicture, waitUntil,
} from './page.js';

const served = servedBrowser();

const same = (a, b) => a !== null && a.length === b.length && a.every((byte, i) => byte === b[i]);

// The record with line 2 (the money) replaced.
function withMoney(record, money) {
  const text = Buffer.from(record).toString('latin1');
  const at = text.indexOf('\r\n') + 2;
  return Array.from(Buffer.from(text.slice(0, at) + money + text.slice(text.indexOf('\r\n', at)), 'latin1'));
}
const played = withMoney(defaults, '2500');
const bad = withMoney(defaults, 'ten');

// Headless Chromium refuses the File System Access pickers; without them the
// page offers a file input and a download link, as browsers without them do.
function withoutPickers() {
  delete window.showOpenFilePicker;
  delete window.showSaveFilePicker;
}

// The page's error lines: "mokemoke: message: [file, ]line N: what". The
// message is the box's text; the rest goes only to the log.
function errorsOf(lines) {
  return lines.map(line => /^mokemoke: ([^:]+): (?:(.+?), )?(line \d+: .+)$/.exec(line)).filter(Boolean)
    .map(([, message, file, detail]) => ({ message, file, detail }));
}

async function openPage() {
  const context = await served.browser.newContext({ viewport: { width: 960, height: 720 }, acceptDownloads: true });
  await context.addInitScript(withoutPickers);
  const page = await context.newPage();
  const console = [];
  page.on('console', message => console.push(message.text().trim()));
  // Playwright takes the page's file chooser only once something listens for
  // it, and it starts to listen a round trip to the browser later: a key
  // pressed just after a listener was added could open a chooser nobody
  // takes. Listened for from the start, every chooser is queued here.
  const choosers = [];
  page.on('filechooser', chooser => choosers.push(chooser));
  await openStory(page, served.server.url);
  // The story takes keys once it was clicked (and the click was taken: the
  // next picture shows).
  await page.mouse.click(480, 360);
  await waitForPicture(page, '01.bmp');
  return { context, page, console, choosers };
}

async function upload({ page, choosers }, name, bytes) {
  choosers.length = 0;
  await page.keyboard.press('F9');
  await waitUntil(() => choosers.length > 0, 'a file chooser opened by F9');
  await choosers.shift().setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
}

test('a played my.dat brought in is kept, and both files are taken out as they are', async () => {
  const opened = await openPage();
  const { context, page } = opened;
  // A reset first, so that there is a results file to take.
  await page.keyboard.press('Enter');
  await page.waitForTimeout(700);
  await page.keyboard.press('Enter');
  await waitUntil(async () => same(await pageFile(page, resultsFile), results), 'the results file written');

  await upload(opened, 'my.dat', played);
  await waitUntil(async () => same(await pageFile(page, myDat), played), 'the brought my.dat in the page');
  await waitUntil(async () => same(await keptFile(page, myDat), played), 'the brought my.dat kept');

  const downloads = [];
  page.on('download', download => downloads.push(download));
  await page.keyboard.press('F10');
  await waitUntil(() => downloads.length === 2, 'two downloads');
  const taken = {};
  for (const download of downloads) {
    const stream = await download.createReadStream();
    const chunks = [];
    for await (const chunk of stream)
      chunks.push(chunk);
    taken[download.suggestedFilename()] = Array.from(Buffer.concat(chunks));
  }
  assert.deepEqual(Object.keys(taken).sort(), ['my.dat', '成績.txt']);
  assert.ok(same(taken['my.dat'], played), 'the my.dat taken is not the one in play');
  assert.ok(same(taken['成績.txt'], results), 'the results file taken differs');

  await page.reload();
  await openStory(page, served.server.url);
  assert.ok(same(await pageFile(page, myDat), played), 'the brought my.dat is gone after a reload');
  await context.close();
});

test('a my.dat not read to its end is kept beside it before a brought one replaces it', async () => {
  const opened = await openPage();
  const { context, page } = opened;
  // A line after the last one the program reads: bytes it must not lose.
  const longer = [...defaults, ...Buffer.from('later\r\n', 'latin1')];
  await page.evaluate(([file, bytes]) => new Promise((resolve, reject) => {
    window.mokemoke.FS.writeFile(file, new Uint8Array(bytes));
    window.mokemoke.FS.syncfs(false, error => (error ? reject(error) : resolve()));
  }), [myDat, longer]);
  await page.reload();
  await openStory(page, served.server.url);
  await page.mouse.click(480, 360);
  await waitForPicture(page, '01.bmp');

  await upload(opened, 'my.dat', played);
  await waitUntil(async () => same(await pageFile(page, myDat), played), 'the brought my.dat in the page');
  assert.ok(same(await pageFile(page, `${myDat}.unread-1`), longer), 'the old my.dat was not kept');
  await waitUntil(async () => same(await keptFile(page, `${myDat}.unread-1`), longer), 'the kept copy stored');
  await context.close();
});

test('a my.dat that does not read is refused as at the start, and nothing changes', async () => {
  const opened = await openPage();
  const { context, page, console } = opened;
  const before = await pageFile(page, myDat);
  await upload(opened, 'bad.dat', bad);
  await waitUntil(() => errorsOf(console).length > 0, 'an error said');
  const [refused] = errorsOf(console);
  assert.equal(refused.file, 'bad.dat');
  await page.waitForTimeout(300);
  assert.ok(same(await pageFile(page, myDat), before), 'a bad my.dat changed the page\'s');
  assert.ok(same(await keptFile(page, myDat), before), 'a bad my.dat changed the kept one');

  // The same bytes as the page's own my.dat: the start says the same.
  await page.evaluate(([file, bytes]) => new Promise((resolve, reject) => {
    window.mokemoke.FS.writeFile(file, new Uint8Array(bytes));
    window.mokemoke.FS.syncfs(false, error => (error ? reject(error) : resolve()));
  }), [myDat, bad]);
  console.length = 0;
  await page.reload();
  await page.waitForFunction(() => window.mokemoke?.FS !== undefined);
  await waitUntil(() => errorsOf(console).length > 0, 'an error said at the start');
  const [atStart] = errorsOf(console);
  assert.deepEqual({ message: refused.message, detail: refused.detail },
                   { message: atStart.message, detail: atStart.detail });
  await context.close();
});
