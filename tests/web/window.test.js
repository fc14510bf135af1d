// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// The window in a page: it fills the page, the picture at the largest whole
// zoom and centred, the rest in the window's colour of the moment (the
// story's walk, story.test.js, sees the colour change); F11 is the browser's
// own full screen; the browser keeps its zoom keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  openStory, pagePixels, picture, scenePlacement, servedBrowser, waitForAround, waitForPicture, waitUntil, white,
} from './page.js';

const served = servedBrowser();


test('a page of a new size fits the picture again at the largest whole zoom', async () => {
  const page = await served.browser.newPage({ viewport: { width: 960, height: 720 } });
  await openStory(page, served.server.url);
  // waitForPicture looks for the picture where the page's size puts it:
  // smaller than 2x, 2x with bands, 4x (the browser's own zoom gives the
  // page such new sizes too).
  for (const [width, height] of [[700, 500], [500, 300], [1300, 1000], [960, 720]]) {
    await page.setViewportSize({ width, height });
    await waitForPicture(page, '00.bmp');
    await waitForAround(page, white, `white around the picture at ${width} x ${height}`);
  }
  await page.close();
});

test('at two device pixels to the page\'s one every picture pixel is an exact 2 x 2 square', async () => {
  // A screen of twice the pixels, or a page opened at the browser's 200 %.
  const context = await served.browser.newContext({ viewport: { width: 480, height: 360 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(served.server.url);
  // The scene at 1x in the page's pixels, centred; in the device's pixels
  // every picture pixel a 2 x 2 block.
  const { zoom, x, y } = scenePlacement(480, 360);
  const ratio = 2, expected = picture('00.bmp');
  let off = -1;
  await waitUntil(async () => {
    const pixels = await pagePixels(page);
    off = 0;
    for (let py = 0; py < expected.height * zoom * ratio; ++py) {
      for (let px = 0; px < expected.width * zoom * ratio; ++px) {
        const at = ((y * ratio + py) * pixels.width + x * ratio + px) * 4;
        const want = (Math.floor(py / (zoom * ratio)) * expected.width + Math.floor(px / (zoom * ratio))) * 3;
        if ([0, 1, 2].some(c => Math.abs(pixels.rgba[at + c] - expected.rgb[want + c]) > 2))
          ++off;
      }
    }
    return off === 0;
  }, `every pixel of the opening picture in its block (${off} device pixels off)`, 15000);
  await context.close();
});

test('F11 is the browser\'s full screen, and F11 or Esc leaves it', async () => {
  const page = await served.browser.newPage({ viewport: { width: 960, height: 720 } });
  await openStory(page, served.server.url);
  const fullScreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  assert.equal(await fullScreen(), null);
  for (const leave of ['F11', 'Escape']) {
    await page.keyboard.press('F11');
    await waitUntil(async () => await fullScreen() === 'story', `full screen on F11 (before ${leave})`);
    await waitForPicture(page, '00.bmp');
    await page.keyboard.press(leave);
    await waitUntil(async () => await fullScreen() === null, `full screen left on ${leave}`);
  }
  // Left by the browser itself (its own Esc, its own controls): the next F11
  // enters again.
  await page.keyboard.press('F11');
  await waitUntil(async () => await fullScreen() === 'story', 'full screen on F11');
  await page.evaluate(() => document.exitFullscreen());
  await waitUntil(async () => await fullScreen() === null, 'full screen left by the browser');
  await page.keyboard.press('F11');
  await waitUntil(async () => await fullScreen() === 'story', 'full screen on F11 after the browser left it');
  await page.close();
});

test('the zoom keys are the browser\'s own; the story\'s keys are the program\'s', async () => {
  const page = await served.browser.newPage({ viewport: { width: 960, height: 720 } });
  await openStory(page, served.server.url);
  // Ctrl and the wheel: the browser's zoom too (before F1 and Up open what
  // would take the wheel).
  await page.evaluate(() => window.addEventListener('wheel', event => {
    setTimeout(() => { window.wheelPrevented = event.defaultPrevented; });
  }, { capture: true, once: true }));
  await page.mouse.move(480, 360);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -120);
  await waitUntil(() => page.evaluate(() => window.wheelPrevented !== undefined), 'the wheel seen');
  assert.equal(await page.evaluate(() => window.wheelPrevented), false, 'Ctrl and the wheel left to the browser');
  await page.keyboard.up('Control');
  // Seen before the program's handler (which stops the event there); read
  // once it has run: a key the program takes has its default prevented.
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', event => {
      if (event.key !== 'Control')
        window.keysSeen.push(event);
    }, { capture: true });
  });
  const keys = [
    ['Control+Equal', false], ['Control+Minus', false], ['Control+Digit0', false],
    ['Control+NumpadAdd', false], ['F1', true], ['ArrowUp', true],
  ];
  for (const [key] of keys)
    await page.keyboard.press(key);
  const prevented = await page.evaluate(() => window.keysSeen.map(event => event.defaultPrevented));
  assert.deepEqual(prevented, keys.map(([, taken]) => taken), keys.map(([key]) => key).join(', '));
  await page.close();
});
