// A WAV file of 16-bit mono samples: the 44-byte RIFF header and the
// samples in little-endian order, whatever the host's byte order.
import { SAMPLE_RATE } from './wasm_reader.js';

const HEADER_BYTES = 44;

export function toWav(samples, sampleRate = SAMPLE_RATE) {
  if (!(samples instanceof Int16Array)) throw new TypeError('parlanox: toWav takes an Int16Array');
  if (!Number.isInteger(sampleRate) || sampleRate <= 0) {
    throw new TypeError('parlanox: the sample rate must be a positive whole number');
  }
  const dataBytes = samples.length * 2;
  if (HEADER_BYTES - 8 + dataBytes > 0xffffffff) throw new RangeError('parlanox: too many samples for one WAV file');
  const wav = new Uint8Array(HEADER_BYTES + dataBytes);
  const view = new DataView(wav.buffer);
  const text = (at, s) => {
    for (let i = 0; i < s.length; i++) wav[at + i] = s.charCodeAt(i);
  };
  text(0, 'RIFF');
  view.setUint32(4, HEADER_BYTES - 8 + dataBytes, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  view.setUint32(16, 16, true); // size of the format record
  view.setUint16(20, 1, true); // PCM
  view.setUint16(22, 1, true); // mono
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * 2, true); // bytes a second
  view.setUint16(32, 2, true); // bytes a frame
  view.setUint16(34, 16, true); // bits a sample
  text(36, 'data');
  view.setUint32(40, dataBytes, true);
  for (let i = 0; i < samples.length; i++) view.setInt16(HEADER_BYTES + 2 * i, samples[i], true);
  return wav;
}
