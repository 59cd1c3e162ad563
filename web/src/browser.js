// The package in a browser: every call is sent to one module worker
// (worker.js), which loads the WebAssembly module from the package's own
// folder and does the speaking, so the page's thread stays free.
import { SAMPLE_RATE } from './wasm_reader.js';
import { toWav } from './wav.js';

export { SAMPLE_RATE, toWav };

let worker = null;
let nextRequest = 1;
// Requests in progress, by id: what to do with the worker's messages.
const requests = new Map();

function theWorker() {
  if (worker !== null) return worker;
  worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) => requests.get(data.id)?.(data);
  // A worker that cannot start fails every call, and the next call tries a
  // new one.
  worker.onerror = (event) => {
    event.preventDefault?.();
    const failed = { type: 'error', name: 'Error', message: `parlanox: the worker failed (${event.message ?? 'it could not start'})` };
    for (const handle of [...requests.values()]) handle(failed);
    worker.terminate();
    worker = null;
  };
  return worker;
}

function errorFrom(data) {
  if (data.name === 'AbortError') return new DOMException(data.message, 'AbortError');
  const error = data.name === 'TypeError' ? new TypeError(data.message) : new Error(data.message);
  if (data.line !== undefined) {
    error.line = data.line;
    error.column = data.column;
  }
  return error;
}

// The options without the signal, which stays on this side.
function splitOptions(options) {
  if (options === undefined || options === null) return { sent: {}, signal: null };
  if (typeof options !== 'object') throw new TypeError('parlanox: options must be an object');
  const { signal = null, ...sent } = options;
  return { sent, signal };
}

// One request whose answer is a single result.
function ask(type, text, options) {
  return new Promise((resolve, reject) => {
    const { sent, signal } = splitOptions(options);
    signal?.throwIfAborted();
    const id = nextRequest++;
    const onAbort = () => {
      theWorker().postMessage({ type: 'stop', id });
      finish();
      reject(signal.reason);
    };
    const finish = () => {
      requests.delete(id);
      signal?.removeEventListener('abort', onAbort);
    };
    requests.set(id, (data) => {
      finish();
      if (data.type === 'done') resolve(data.result);
      else reject(errorFrom(data));
    });
    signal?.addEventListener('abort', onAbort, { once: true });
    try {
      theWorker().postMessage({ type, id, text, options: sent });
    } catch (error) {
      finish();
      reject(error);
    }
  });
}

export function speak(text, options) {
  return ask('speak', text, options);
}

export function textToPhonemes(text, options) {
  return ask('phonemes', text, options);
}

export function prepareText(text, options) {
  return ask('prepare', text, options);
}

export async function features() {
  return ask('features', '', {});
}

// Chunks as the worker makes them. Each chunk taken tells the worker it may
// make one more; leaving the loop early stops the reading there.
export async function* speakStream(text, options) {
  const { sent, signal } = splitOptions(options);
  signal?.throwIfAborted();
  const id = nextRequest++;
  const queue = [];
  let ended = false;
  let failure = null;
  let wake = null;
  const onAbort = () => {
    failure = signal.reason;
    wake?.();
  };
  requests.set(id, (data) => {
    if (data.type === 'chunk') queue.push(data.chunk);
    else if (data.type === 'done') ended = true;
    else failure = errorFrom(data);
    wake?.();
  });
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    theWorker().postMessage({ type: 'stream', id, text, options: sent });
    for (;;) {
      if (failure !== null) throw failure;
      if (queue.length > 0) {
        worker?.postMessage({ type: 'ack', id });
        yield queue.shift();
      } else if (ended) {
        return;
      } else {
        await new Promise((resolve) => (wake = resolve));
        wake = null;
      }
    }
  } finally {
    requests.delete(id);
    signal?.removeEventListener('abort', onAbort);
    if (!ended) worker?.postMessage({ type: 'stop', id });
  }
}
