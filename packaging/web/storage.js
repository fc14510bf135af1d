// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// Runs in the module before main: the reader's data folder lives in the
// browser's IndexedDB (kept across reloads and restarts), and is read into
// memory before the program starts, so the program finds it as a plain folder.
// The stored folder's database is opened while the program compiles (the
// module's own scripts are defined once this script's turn ends), not only
// when the read before main asks for it.
const storedFolder = '/home/web_user/.local/share';
queueMicrotask(() => IDBFS.getDB(storedFolder, () => {}));
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const folder = storedFolder;
  FS.mkdirTree(folder);
  // Every change is written through to the browser's storage as it is made:
  // a file is replaced by a rename, so what is kept is the old file or the
  // new one, never a torn one.
  FS.mount(IDBFS, { autoPersist: true }, folder);
  addRunDependency('mokemoke-storage');
  FS.syncfs(true, error => {
    if (error)
      console.error('mokemoke: the stored player data could not be read:', error);
    removeRunDependency('mokemoke-storage');
  });
  // Ask the browser to keep the data under storage pressure too.
  navigator.storage?.persist?.();
});

// The program's own folder is the story as shipped: read-only, as an
// installed copy's is, so the reader's data goes to the kept folder above.
const pageReady = Module.onRuntimeInitialized;
Module.onRuntimeInitialized = () => {
  for (const folder of ['/app/dat', '/app/cg', '/app'])
    FS.chmod(folder, 0o555);
  pageReady?.();
};

// The page's sound (SDL's one audio context) starts only with a gesture of
// the reader's, and a browser may suspend it while the tab is hidden: it is
// resumed at the first press, before the press's own sound is queued (these
// listeners run before the program's), and whenever the tab is shown again.
function resumeSound() {
  const context = Module.SDL2?.audioContext;
  if (context && context.state === 'suspended')
    context.resume();
}
for (const gesture of ['pointerdown', 'keydown'])
  addEventListener(gesture, resumeSound, { capture: true });
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible')
    resumeSound();
});
