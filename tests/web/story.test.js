// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// The story in a browser, read by clicks as a reader reads it.
import { test } from 'node:test';
import { servedBrowser, waitForPicture } from './page.js';

const served = servedBrowser();

// The steps at which the picture changes, and the picture each shows
// (the brick animation's frames come by themselves after step 22).
const pictures = [
  [0, '00.bmp'], [1, '01.bmp'], [16, '02.bmp'], [22, '09.bmp'],
  [36, '10.bmp'], [37, '11.bmp'], [56, '10.bmp'], [57, '12.bmp'], [77, '01.bmp'],
];

test('the page opens on the story and every click moves it on', async () => {
  const page = await served.browser.newPage({ viewport: { width: 960, height: 720 } });
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await page.goto(served.server.url);
  let step = 0;
  for (const [at, name] of pictures) {
    for (; step < at; ++step)
      await page.mouse.click(480, 360);
    await waitForPicture(page, name);
  }
  if (errors.length)
    throw new Error(`the page reported errors: ${errors.join('; ')}`);
  await page.close();
});
