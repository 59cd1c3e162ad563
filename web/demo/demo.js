// The demo page: speaks the text box with the package's browser entry,
// plays the chunks as they come, marks the word being spoken from the
// reader's word events, draws the waveform and offers the speech as a WAV.
import { SAMPLE_RATE, speakStream, textToPhonemes, toWav } from '../src/browser.js';
import { Playback } from './playback.js';
import { Waveform } from './waveform.js';

const $ = (id) => document.getElementById(id);
const ui = {
  form: $('controls'),
  text: $('text'),
  prepare: $('prepare'),
  smoothJoins: $('smooth-joins'),
  rate: $('rate'),
  pitch: $('pitch'),
  monotone: $('monotone'),
  syllablePitch: $('syllable-pitch'),
  speak: $('speak'),
  stop: $('stop'),
  download: $('download'),
  status: $('status'),
  error: $('error'),
  spoken: $('spoken'),
  phonemes: $('phonemes'),
};

const playback = new Playback(SAMPLE_RATE);
const waveform = new Waveform($('wave'), SAMPLE_RATE);

// The reading in progress, or null.
let current = null;
// The samples of the last reading that was made whole, for Download WAV.
let lastSpeech = null;

for (const name of ['rate', 'pitch']) {
  const show = () => ($(`${name}-value`).value = ui[name].value);
  ui[name].addEventListener('input', show);
  show();
}

ui.form.addEventListener('submit', (event) => {
  event.preventDefault();
  speak();
});
ui.text.addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    speak();
  }
});
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && current !== null) stop('Stopped.');
});
ui.stop.addEventListener('click', () => stop('Stopped.'));
ui.download.addEventListener('click', download);

function say(message) {
  ui.status.textContent = message;
}

function fail(message) {
  ui.error.textContent = message;
}

async function speak() {
  const text = ui.text.value;
  if (current !== null) stop('');
  fail('');
  if (text.trim() === '') {
    fail('There is nothing to speak: type some text first.');
    ui.text.focus();
    return;
  }
  const reading = {
    text,
    controller: new AbortController(),
    parts: [],
    words: [],
    word: -1,
    made: false, // every chunk has arrived
    total: 0,
  };
  current = reading;
  ui.stop.disabled = false;
  ui.download.disabled = true;
  say('Speaking…');
  showText(text, null);
  waveform.reset();
  ui.phonemes.textContent = '';
  const prepare = ui.prepare.checked;
  const options = {
    prepare,
    smoothJoins: ui.smoothJoins.checked,
    rate: Number(ui.rate.value),
    pitch: Number(ui.pitch.value),
    monotone: ui.monotone.checked,
    syllablePitch: ui.syllablePitch.checked,
    signal: reading.controller.signal,
  };
  try {
    await playback.begin();
    requestAnimationFrame(() => follow(reading));
    textToPhonemes(text, { prepare, signal: reading.controller.signal }).then(
      (phonemes) => reading === current && (ui.phonemes.textContent = phonemes),
      () => {},
    );
    for await (const chunk of speakStream(text, options)) {
      playback.play(chunk);
      waveform.add(chunk.samples);
      reading.parts.push(chunk.samples);
      reading.total = chunk.firstSample + chunk.lengthSamples;
      for (const event of chunk.events) if (event.type === 'word') reading.words.push(event);
    }
    reading.made = true;
    lastSpeech = join(reading.parts);
    ui.download.disabled = false;
    if (reading.total === 0) finish(reading, 'The text gave nothing to say.');
  } catch (error) {
    if (error.name === 'AbortError' || reading !== current) return;
    stop('');
    fail(`Could not speak: ${error.message}`);
  }
}

// Each frame while speaking: the word under the playing position, and the
// waveform around it.
function follow(reading) {
  if (reading !== current) return;
  const position = playback.position();
  let word = reading.word;
  while (word + 1 < reading.words.length && reading.words[word + 1].sample <= position) word++;
  if (word !== reading.word) {
    reading.word = word;
    showText(reading.text, reading.words[word]);
  }
  waveform.drawAround(position);
  if (reading.made && position >= reading.total) {
    const seconds = (reading.total / SAMPLE_RATE).toFixed(1);
    finish(reading, `Spoke ${reading.words.length} words in ${seconds} s.`);
    return;
  }
  requestAnimationFrame(() => follow(reading));
}

function finish(reading, message) {
  if (reading !== current) return;
  current = null;
  showText(reading.text, null);
  waveform.drawWhole();
  leaveStop();
  say(message);
}

function stop(message) {
  const reading = current;
  if (reading === null) return;
  current = null;
  reading.controller.abort();
  playback.stop();
  showText(reading.text, null);
  waveform.drawWhole(playback.position());
  leaveStop();
  if (message !== '') say(message);
}

// Stop is disabled when nothing speaks; focus on it moves to Speak.
function leaveStop() {
  const hadFocus = document.activeElement === ui.stop;
  ui.stop.disabled = true;
  if (hadFocus) ui.speak.focus();
}

// The text, with the word of `event` marked.
function showText(text, event) {
  if (event === null || event === undefined) {
    ui.spoken.textContent = text;
    return;
  }
  const mark = document.createElement('mark');
  mark.textContent = text.slice(event.start, event.end);
  mark.dataset.start = String(event.start);
  ui.spoken.replaceChildren(text.slice(0, event.start), mark, text.slice(event.end));
}

function join(parts) {
  const all = new Int16Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    all.set(p, at);
    at += p.length;
  }
  return all;
}

function download() {
  if (lastSpeech === null) return;
  const url = URL.createObjectURL(new Blob([toWav(lastSpeech)], { type: 'audio/wav' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'parlanox.wav';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  say(`Saved parlanox.wav (${(lastSpeech.length / SAMPLE_RATE).toFixed(1)} s).`);
}
