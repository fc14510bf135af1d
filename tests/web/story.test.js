// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// The story in a browser, read by clicks as a reader reads it.
import { test } from 'node:test';
import { black, servedBrowser, waitForAround, waitForPicture, white } from './page.js';

const served = servedBrowser();

// The steps at which the picture changes, and the picture each shows
// (the brick animation's frames come by themselves after step 22); where the
// window's colour changes, the colour the page shows around the picture:
// black with the night, white again with the cry that ends it.
const pictures = [
  [0, '00.bmp', white], [1, '01.bmp'], [16, '02.bmp'], [22, '09.bmp'],
  [36, '10.bmp'], [37, '11.bmp'], [56, '10.bmp', white], [57, '12.bmp', black], [77, '01.bmp', black],
  [78, '01.bmp', white],
];

test('the page opens on the story and every click moves it on, in the window\'s colour of the moment', async () => {
  const page = await served.browser.newPage({ viewport: { width: 960, height: 720 } });
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await page.goto(served.server.url);
  let step = 0;
  for (const [at, name, colour] of pictures) {
    for (; step < at; ++step)
      await page.mouse.click(480, 360);
    await waitForPicture(page, name);
    if (colour)
      await waitForAround(page, colour, `the window's colour around the picture at step ${at}`);
  }
  if (errors.length)
    throw new Error(`the page reported errors: ${errors.join('; ')}`);
  await page.close();
});
