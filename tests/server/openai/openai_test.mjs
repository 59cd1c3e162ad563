// The npm openai client, pointed at a running parlanox-server's /v1, gets
// the tool's audio: WAV, PCM and FLAC byte for byte, read whole and as a
// stream; MP3 and Opus decode to the tool's length. A wrong key is refused.
// Usage: node openai_test.mjs PORT TOOL TOKEN
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import OpenAI from 'openai';

const [port, tool, token] = process.argv.slice(2);
const baseURL = `http://127.0.0.1:${port}/v1`;
const client = new OpenAI({ baseURL, apiKey: token, maxRetries: 0, timeout: 60000 });
const input = 'Hello from the OpenAI client. Parlanox answers.';
const folder = mkdtempSync(join(tmpdir(), 'parlanox-openai-'));
process.on('exit', () => rmSync(folder, { recursive: true, force: true }));

// The tool's file for the input, in the format its name asks for.
function toolFile(name, ...args) {
  const path = join(folder, name);
  execFileSync(tool, ['-q', ...args, '-w', path, input]);
  return readFileSync(path);
}
const decodedFrames = (bytes, suffix) => {
  const src = join(folder, `got${suffix}`);
  const dst = join(folder, 'decoded.wav');
  writeFileSync(src, bytes);
  execFileSync('sndfile-convert', ['-pcm16', src, dst]);
  return (statSync(dst).size - 44) / 2;
};
const speak = (format) =>
  client.audio.speech.create({ model: 'tts-1', voice: 'alloy', input, response_format: format });

const exact = [
  ['wav', 'a.wav', []],
  ['pcm', 'a.raw', ['--raw']],
  ['flac', 'a.flac', []],
];
for (const [format, name, args] of exact) {
  test(`${format} equals the tool's file`, async () => {
    const got = Buffer.from(await (await speak(format)).arrayBuffer());
    assert.ok(got.equals(toolFile(name, ...args)));
  });
}

test('wav read as a stream equals the tool\'s file', async () => {
  const response = await speak('wav');
  const parts = [];
  for await (const part of response.body) parts.push(Buffer.from(part));
  assert.ok(Buffer.concat(parts).equals(toolFile('s.wav')));
});

for (const [format, rate] of [['mp3', 22050], ['opus', 24000]]) {
  test(`${format} decodes to the tool's length`, async () => {
    const got = Buffer.from(await (await speak(format)).arrayBuffer());
    const want = toolFile('len.raw', '--raw', '--sample-rate', String(rate)).length / 2;
    assert.equal(decodedFrames(got, `.${format}`), want);
  });
}

test('models lists the one model', async () => {
  const ids = [];
  for await (const model of client.models.list()) ids.push(model.id);
  assert.deepEqual(ids, ['parlanox']);
});

test('a wrong key is refused', async () => {
  const wrong = new OpenAI({ baseURL, apiKey: 'not-the-token', maxRetries: 0 });
  await assert.rejects(() => wrong.audio.speech.create({ model: 'tts-1', voice: 'alloy', input }),
    (e) => e instanceof OpenAI.AuthenticationError && e.status === 401);
});

test('a bad request comes back as the API\'s error', async () => {
  await assert.rejects(() => speak('aac'),
    (e) => e instanceof OpenAI.BadRequestError && e.error?.param === 'response_format');
});
