// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// What a screen reader is given of the page, read from Chromium's own
// accessibility tree as a reader reads it. The toolkit builds that tree only
// once the reader turns it on, by its "Enable Screen Reader" button (hidden
// from sight, in the tree for a reader).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { openStory, pictureFolder, servedBrowser, waitForPicture, waitUntil } from './page.js';

const served = servedBrowser();

// What each picture shows, as the build wrote it beside the pictures.
const shows = new Map(readFileSync(path.join(pictureFolder, 'descriptions.txt'), 'utf8')
  .split('\n').filter(Boolean).map(line => line.split('\t')));

// The tree's nodes a reader is given (not the ignored ones), each with its
// role, name, description and the text under it.
async function readerTree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map(node => [node.nodeId, node]));
  const textUnder = node => (node.childIds ?? []).map(id => byId.get(id)).filter(Boolean)
    .map(child => child.role?.value === 'StaticText' ? child.name?.value ?? '' : textUnder(child)).join('');
  return nodes.filter(node => !node.ignored).map(node => ({
    role: node.role?.value,
    name: node.name?.value ?? '',
    description: node.description?.value ?? '',
    text: textUnder(node),
    backendNodeId: node.backendDOMNodeId,
  }));
}

// Activates a node as a reader does: its element's click, not a pointer
// (the canvas lies over it).
async function activate(cdp, node) {
  const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendNodeId });
  await cdp.send('Runtime.callFunctionOn', { objectId: object.objectId, functionDeclaration: 'function () { this.click(); }' });
}

// The caption strip: the text box described as the caption.
const caption = tree => tree.find(node => node.description === '字幕');

test('a screen reader is given the caption and what the picture shows', async () => {
  const context = await served.browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  await openStory(page, served.server.url);
  const cdp = await context.newCDPSession(page);

  // Before: only the button that turns the toolkit's accessibility on.
  let tree = await readerTree(cdp);
  const enable = tree.find(node => node.role === 'button' && node.name === 'Enable Screen Reader');
  assert.ok(enable, 'the toolkit offers its button');
  assert.equal(caption(tree), undefined);

  await activate(cdp, enable);
  await waitUntil(async () => caption(tree = await readerTree(cdp)) !== undefined, 'the caption in the tree');
  assert.equal(tree.find(node => node.name === 'Enable Screen Reader'), undefined, 'the button goes');
  // The caption's line as its text, the picture's sentence as the text of
  // its own node.
  assert.equal(caption(tree).text, 'CLICK  > START');
  assert.equal(caption(tree).role, 'textbox');
  assert.ok(tree.some(node => node.text === shows.get('00.bmp')), 'the opening picture told');

  // A click: the new line and the new picture reach the tree.
  await page.mouse.click(480, 360);
  await waitForPicture(page, '01.bmp');
  await waitUntil(async () => caption(tree = await readerTree(cdp))?.text === '！', 'the first line in the tree');
  await waitUntil(async () => (tree = await readerTree(cdp)).some(node => node.text === shows.get('01.bmp')),
                  'the new picture told');
  assert.ok(!tree.some(node => node.text === shows.get('00.bmp')), 'the opening picture no longer told');
  await context.close();
});
