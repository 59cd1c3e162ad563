// A program written against the package's types: it must compile with
// strict checks, and the lines marked @ts-expect-error must not.
import { features, prepareText, SAMPLE_RATE, speak, speakStream, textToPhonemes, toWav } from 'parlanox';
import type { Chunk, PrepareOptions, ReaderEvent, SpeakOptions } from 'parlanox';

async function main(): Promise<void> {
  const options: SpeakOptions = { rate: 90, pitch: 60, monotone: true, syllablePitch: false, prepare: true, keepCodes: false, phonemes: false, smoothJoins: true, signal: new AbortController().signal };
  const samples: Int16Array = await speak('Hello.', options);
  const wav: Uint8Array = toWav(samples, SAMPLE_RATE);
  const phonemes: string = await textToPhonemes('Hello.', { prepare: false });
  const prepareOptions: PrepareOptions = { keepCodes: true, signal: new AbortController().signal };
  const prepared: string = await prepareText('Caf\u00e9 at $5.', prepareOptions);
  const rate: 22050 = SAMPLE_RATE;
  for await (const chunk of speakStream('Hello.')) {
    const c: Chunk = chunk;
    const words: ReaderEvent[] = c.events.filter((e) => e.type === 'word');
    const first: number = words[0].start + words[0].end + c.firstSample + c.offset;
    console.log(first, c.phonemes, c.line, c.rate, c.pitch);
  }
  const { prepare }: { prepare: boolean } = await features();
  console.log(wav.length, phonemes, prepared, rate, prepare);

  // @ts-expect-error rate is a number
  await speak('Hello.', { rate: '90' });
  // @ts-expect-error no such option
  await speak('Hello.', { loudness: 3 });
  // @ts-expect-error text is a string
  await textToPhonemes(42);
  // @ts-expect-error prepareText takes no speech options
  await prepareText('Hello.', { rate: 90 });
  // @ts-expect-error samples are 16-bit
  toWav(new Float32Array(4));
  // @ts-expect-error event types are named
  const kind: ReaderEvent['type'] = 'syllable';
  console.log(kind);
}

void main();
