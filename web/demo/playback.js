// Plays chunks back to back through Web Audio as they arrive, each at its
// place in the speech, and tells where playback stands in samples.
export class Playback {
  // Seconds between pressing Speak and the first sample: time for the
  // first chunk to arrive, so that it is not late.
  static LEAD = 0.15;

  constructor(sampleRate) {
    this.sampleRate = sampleRate;
    this.context = null;
    this.sources = new Set();
    this.startTime = 0;
  }

  // Must run from the user's action (a click or a key), which lets audio start.
  async begin() {
    this.stop();
    this.context ??= new AudioContext();
    await this.context.resume();
    this.startTime = this.context.currentTime + Playback.LEAD;
  }

  play(chunk) {
    const n = chunk.samples.length;
    if (n === 0) return;
    const buffer = this.context.createBuffer(1, n, this.sampleRate);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < n; i++) data[i] = chunk.samples[i] / 32768;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.context.destination);
    source.onended = () => this.sources.delete(source);
    this.sources.add(source);
    source.start(this.startTime + chunk.firstSample / this.sampleRate);
  }

  // Samples of the speech played so far.
  position() {
    if (this.context === null) return 0;
    return Math.max(0, (this.context.currentTime - this.startTime) * this.sampleRate);
  }

  stop() {
    for (const source of this.sources) source.stop();
    this.sources.clear();
  }
}
