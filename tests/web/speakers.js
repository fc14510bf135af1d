// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
//
// What a page plays, heard from inside it: a script for Playwright's
// addInitScript, so it runs before the page's own (and is sent to the page
// as text: it uses nothing from here). Whatever is connected to an audio
// context's speakers is also connected to an analyser, read every 2 ms.
// window.mokemokeHeard keeps the times (performance.now()'s) of the presses,
// of sound after silence, and of the first context found running;
// window.mokemokeContexts the contexts. The browser tests and the page's
// benchmark (bench/web) both listen so.
export function listenToTheSpeakers() {
  const heard = (window.mokemokeHeard = { presses: [], onsets: [], running: null });
  addEventListener('pointerdown', event => heard.presses.push(event.timeStamp), true);
  const analysers = new Map();
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      let analyser = analysers.get(this.context);
      if (!analyser) {
        const context = this.context;
        (window.mokemokeContexts ??= []).push(context);
        const started = () => {
          if (context.state === 'running' && heard.running === null)
            heard.running = performance.now();
        };
        context.addEventListener('statechange', started);
        started();
        analyser = context.createAnalyser();
        analyser.fftSize = 256;
        analysers.set(context, analyser);
        const samples = new Float32Array(analyser.fftSize);
        let sounding = false;
        setInterval(() => {
          analyser.getFloatTimeDomainData(samples);
          const loud = samples.some(s => Math.abs(s) > 0.01);
          if (loud && !sounding)
            heard.onsets.push(performance.now());
          sounding = loud;
        }, 2);
      }
      connect.call(this, analyser);
    }
    return result;
  };
}
