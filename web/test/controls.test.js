// The speech controls through the package: punctuation, spelling,
// capitals and a lexicon heard as the text they stand for, a lexicon word's
// event pointing at the word, bad lexicon lines warned of, and the options
// checked.
import assert from 'node:assert/strict';
import test from 'node:test';

import { speak, speakStream } from '../src/node.js';

async function heard(text, options) {
  let phonemes = '';
  for await (const chunk of speakStream(text, options)) phonemes += chunk.phonemes;
  return phonemes;
}

test('each control is heard as the text it stands for', async () => {
  const rows = [
    ['a+b', { punctuation: 'all' }, 'a plus b'],
    ['me@home', { punctuation: 'some' }, 'me at home'],
    ['Hi', { spell: true, capitals: 'word' }, 'capital H I'],
    ['Call Nguyen', { lexicon: 'nguyen\t=win\n' }, 'Call win'],
  ];
  for (const [text, options, heardAs] of rows) {
    assert.equal(await heard(text, options), await heard(heardAs), text);
  }
});

test('a lexicon word has its phonemes and points at the word; bad lines are warned of', async (t) => {
  const warned = [];
  t.mock.method(console, 'warn', (message) => warned.push(message));
  const events = [];
  let phonemes = '';
  for await (const chunk of speakStream('Call Nguyen.', { lexicon: 'Nguyen\tWIH1N\nbad\tAA1#\n' })) {
    events.push(...chunk.events);
    phonemes += chunk.phonemes;
  }
  assert.equal(phonemes, `${await heard('Call')}WIH1N.`);
  const words = events.filter((e) => e.type === 'word').map((e) => [e.text, e.start]);
  assert.deepEqual(words, [['Call', 0], ['Nguyen', 5]]);
  assert.deepEqual(warned, ["parlanox: lexicon line 2, column 8: '#' begins no phoneme name"]);
});

test('the README snippet says the names and the lexicon words', async () => {
  const options = { punctuation: 'all', lexicon: 'Nguyen\tWIH1N\nSiobhan\t=shivawn\n' };
  const text = 'Call Nguyen, then Siobhan.';
  assert.ok((await speak(text, options)).length > 0);
  assert.equal(await heard(text, options),
    `${await heard('Call')}WIH1N${await heard('comma, then shivawn full stop.')}`);
});

test('the options are checked', async () => {
  await assert.rejects(speak('a', { punctuation: 'most' }), /punctuation must be one of none, some, all/);
  await assert.rejects(speak('a', { capitals: 2 }), /capitals must be one of none, word, pitch/);
  await assert.rejects(speak('a', { spell: 'yes' }), /spell must be true or false/);
  await assert.rejects(speak('a', { lexicon: ['a'] }), /lexicon must be a string/);
});
