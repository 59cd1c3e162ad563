// The waveform on a canvas. Chunks add to an envelope (the lowest and
// highest sample of every block of 64), so that drawing costs the same
// however long the speech: a window around the playing position while it
// speaks, the whole when it is done.
const BLOCK = 64;
const WINDOW_SECONDS = 6;
const PLAYHEAD_AT = 0.25; // of the width, while speaking

export class Waveform {
  constructor(canvas, sampleRate) {
    this.canvas = canvas;
    this.sampleRate = sampleRate;
    this.reset();
  }

  reset() {
    this.lows = [];
    this.highs = [];
    this.samples = 0;
    this.partial = null;
    this.peak = 1; // the largest magnitude so far, drawn at full height
  }

  add(samples) {
    for (const s of samples) {
      if (this.partial === null) this.partial = { low: s, high: s, count: 0 };
      const p = this.partial;
      if (s < p.low) p.low = s;
      if (s > p.high) p.high = s;
      if (++p.count === BLOCK) this.closeBlock();
    }
    this.samples += samples.length;
  }

  closeBlock() {
    const p = this.partial;
    if (p === null) return;
    this.lows.push(p.low);
    this.highs.push(p.high);
    this.peak = Math.max(this.peak, -p.low, p.high);
    this.partial = null;
  }

  // While speaking: the seconds around `position`.
  drawAround(position) {
    const span = WINDOW_SECONDS * this.sampleRate;
    const from = position - PLAYHEAD_AT * span;
    this.draw(from, from + span, position);
  }

  // Done: all of it, played up to `position`.
  drawWhole(position = Infinity) {
    this.closeBlock();
    this.draw(0, Math.max(this.samples, 1), position);
  }

  draw(from, to, position) {
    const canvas = this.canvas;
    const scale = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * scale));
    const height = Math.max(1, Math.round(canvas.clientHeight * scale));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const g = canvas.getContext('2d');
    const style = getComputedStyle(canvas);
    const color = (name) => style.getPropertyValue(name).trim();
    const played = color('--played');
    const unplayed = color('--wave');
    g.clearRect(0, 0, width, height);
    const middle = height / 2;
    const perPixel = (to - from) / width;
    for (let x = 0; x < width; x++) {
      const first = Math.floor((from + x * perPixel) / BLOCK);
      const last = Math.min(this.lows.length, Math.floor((from + (x + 1) * perPixel) / BLOCK) + 1);
      if (first < 0 || first >= last) continue;
      let low = Infinity;
      let high = -Infinity;
      for (let b = first; b < last; b++) {
        if (this.lows[b] < low) low = this.lows[b];
        if (this.highs[b] > high) high = this.highs[b];
      }
      g.fillStyle = from + x * perPixel < position ? played : unplayed;
      const unit = (0.95 * middle) / this.peak;
      g.fillRect(x, middle - high * unit, 1, Math.max(1, (high - low) * unit));
    }
    if (position >= from && position <= to) {
      g.fillStyle = color('--ink');
      g.fillRect(Math.round((position - from) / perPixel), 0, Math.max(1, scale), height);
    }
  }
}
