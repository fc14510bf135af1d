// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// The story's sounds in a browser: every click is heard, the first too
// (whose sound waits for the page's audio to start), and how late each is.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openStory, servedBrowser, waitUntil } from './page.js';
import { listenToTheSpeakers } from './speakers.js';

const served = servedBrowser();

test('the first click and the later ones are heard, and sound comes back when the tab is shown', async t => {
  const context = await served.browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(listenToTheSpeakers);
  const page = await context.newPage();
  await openStory(page, served.server.url);
  // Each click's sound has rung out (its effects last well under a second)
  // before the next.
  for (let i = 0; i < 4; ++i) {
    await page.mouse.click(480, 360);
    await page.waitForTimeout(1200);
  }
  const { presses, onsets } = await page.evaluate(() => window.mokemokeHeard);
  assert.equal(presses.length, 4);
  const latencies = presses.map((pressed, i) => {
    const next = presses[i + 1] ?? Infinity;
    const onset = onsets.find(at => at >= pressed && at < next);
    return onset === undefined ? null : Math.round(onset - pressed);
  });
  t.diagnostic(`click to sound, ms: first ${latencies[0]}, later ${latencies.slice(1).join(', ')}`);
  assert.ok(latencies.every(latency => latency !== null), `a click was not heard: ${latencies}`);
  // Later clicks within the output's buffering (a few frames of audio).
  assert.ok(latencies.slice(1).every(latency => latency < 250), `late sounds: ${latencies}`);

  // A hidden tab's sound suspended, as browsers may: shown again, it plays
  // again by itself, before any press.
  const state = () => page.evaluate(() => window.mokemokeContexts.map(c => c.state).join());
  await page.evaluate(async () => {
    for (const c of window.mokemokeContexts)
      await c.suspend();
    for (const shown of ['hidden', 'visible']) {
      Object.defineProperty(document, 'visibilityState', { value: shown, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }
  });
  await waitUntil(async () => (await state()) === 'running', 'the sound resumed when the tab was shown');
  const heardBefore = (await page.evaluate(() => window.mokemokeHeard.onsets)).length;
  await page.mouse.click(480, 360);
  await waitUntil(async () => (await page.evaluate(() => window.mokemokeHeard.onsets)).length > heardBefore,
                  'a click heard after the tab was shown', 2000);
  await context.close();
});
