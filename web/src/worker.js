// The package's worker in the browser: it holds the module and does all of
// the speaking, so the page's thread only sends text and receives chunks.
// The work steps aside every few milliseconds, so a stop or a new request is
// taken at once.
//
// Messages in:  {type: 'speak' | 'phonemes' | 'prepare' | 'stream' | 'features', id, text, options}
//               {type: 'ack', id}   one streamed chunk was taken
//               {type: 'stop', id}  end that request
// Messages out: {type: 'chunk', id, chunk}, {type: 'done', id, result},
//               {type: 'error', id, name, message}
import { collectPhonemes, collectPreparedText, collectSpeech, streamSpeech } from './speech.js';
import { instantiateReader } from './wasm_reader.js';

// Streamed chunks sent ahead of the ones taken: about a minute of speech,
// so a listener never waits, and a book is not made faster than it is heard.
const CHUNKS_AHEAD = 6;

const MODULE_FILE = new URL('../dist/parlanox.wasm', import.meta.url);

const loading = fetch(MODULE_FILE)
  .then((response) => {
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    return response.arrayBuffer();
  })
  .then(instantiateReader)
  .catch((error) => {
    throw new Error(`parlanox: cannot load ${MODULE_FILE.href} (${error.message})`);
  });

// Requests in progress: their AbortController and streaming credit.
const requests = new Map();

self.onmessage = ({ data }) => {
  const request = requests.get(data.id);
  if (data.type === 'stop') {
    request?.controller.abort();
  } else if (data.type === 'ack') {
    if (request !== undefined) {
      request.taken++;
      request.wake?.();
    }
  } else {
    run(data);
  }
};

async function run({ type, id, text, options }) {
  const request = { controller: new AbortController(), sent: 0, taken: 0, wake: null };
  requests.set(id, request);
  try {
    const module = await loading;
    const callOptions = { ...options, signal: request.controller.signal };
    if (type === 'speak') {
      const samples = await collectSpeech(module, text, callOptions);
      self.postMessage({ type: 'done', id, result: samples }, [samples.buffer]);
    } else if (type === 'phonemes') {
      self.postMessage({ type: 'done', id, result: await collectPhonemes(module, text, callOptions) });
    } else if (type === 'prepare') {
      self.postMessage({ type: 'done', id, result: await collectPreparedText(module, text, callOptions) });
    } else if (type === 'features') {
      self.postMessage({ type: 'done', id, result: module.features });
    } else if (type === 'stream') {
      for await (const chunk of streamSpeech(module, text, callOptions)) {
        if (request.controller.signal.aborted) break;
        self.postMessage({ type: 'chunk', id, chunk }, [chunk.samples.buffer]);
        request.sent++;
        while (request.sent - request.taken >= CHUNKS_AHEAD && !request.controller.signal.aborted) {
          await new Promise((resolve) => {
            request.wake = resolve;
            request.controller.signal.addEventListener('abort', resolve, { once: true });
          });
          request.wake = null;
        }
      }
      self.postMessage({ type: 'done', id, result: null });
    } else {
      throw new Error(`parlanox: unknown request ${type}`);
    }
  } catch (error) {
    self.postMessage({ type: 'error', id, name: error.name, message: error.message, line: error.line, column: error.column });
  } finally {
    requests.delete(id);
  }
}
