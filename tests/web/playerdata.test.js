// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// The player data in a browser: the reset keys write it into the folder the
// browser keeps, byte for byte as the desktop writes it, and a reload finds it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  dataFolder, defaultRecord as defaults, keptFile, myDat, openStory, pageFile, resultsBytes as results,
  resultsFile, servedBrowser, waitUntil,
} from './page.js';

const served = servedBrowser();

// A question is read before it is answered (an answer within 0.4 s is
// taken for a double tap's second press).
const readTheQuestion = 700;

// The record of a played game: other money than the start money (line 2).
function played(record) {
  const text = Buffer.from(record).toString('latin1');
  const money = text.indexOf('\r\n') + 2;
  return Array.from(Buffer.from(text.slice(0, money) + '2500' + text.slice(text.indexOf('\r\n', money)), 'latin1'));
}

const same = (a, b) => a !== null && a.length === b.length && a.every((byte, i) => byte === b[i]);

test('Enter and yes after the first look write the player data, kept across a reload', async () => {
  const context = await served.browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await openStory(page, served.server.url);

  // A played game in the kept folder, read by the program as it starts.
  const game = played(defaults);
  await page.evaluate(([folder, file, bytes]) => new Promise((resolve, reject) => {
    const { FS } = window.mokemoke;
    FS.mkdirTree(folder);
    FS.writeFile(file, new Uint8Array(bytes));
    FS.syncfs(false, error => (error ? reject(error) : resolve()));
  }), [dataFolder, myDat, game]);
  await page.reload();
  await openStory(page, served.server.url);
  assert.ok(same(await pageFile(page, myDat), game), 'the played record is not in the page');

  await page.mouse.click(480, 360);
  // Answers that write nothing: Enter at once (no look at the question yet),
  // then Escape.
  await page.keyboard.press('Enter');
  await page.waitForTimeout(100);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(readTheQuestion);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  assert.equal(await pageFile(page, resultsFile), null, 'a results file was written without a yes');
  assert.ok(same(await pageFile(page, myDat), game), 'the player data changed without a yes');

  await page.keyboard.press('Enter');
  await page.waitForTimeout(readTheQuestion);
  await page.keyboard.press('Enter');
  await waitUntil(async () => same(await pageFile(page, resultsFile), results), 'the results file written');
  assert.ok(same(await pageFile(page, myDat), defaults), 'the player data was not reset');
  // Kept in the browser's storage as written, with no further step.
  await waitUntil(async () => same(await keptFile(page, myDat), defaults)
                              && same(await keptFile(page, resultsFile), results), 'both files kept');

  await page.reload();
  await openStory(page, served.server.url);
  assert.ok(same(await pageFile(page, myDat), defaults), 'the reset player data is gone after a reload');
  assert.ok(same(await pageFile(page, resultsFile), results), 'the results file is gone after a reload');
  assert.deepEqual(errors, []);
  await context.close();
});
