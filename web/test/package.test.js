// The package as users get it: `npm pack` makes a tarball of exactly the
// files it needs, which installs offline into a fresh folder and speaks
// there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';

import { installPackage, packPackage, WEB } from './support/package.js';

test('the package version is the engine version', () => {
  const header = readFileSync(new URL('../../include/parlanox.h', import.meta.url), 'utf8');
  const version = Object.fromEntries([...header.matchAll(/#define PARLANOX_VERSION_(MAJOR|MINOR) (\d+)/g)].map((m) => [m[1], m[2]]));
  const { version: packaged } = JSON.parse(readFileSync(join(WEB, 'package.json'), 'utf8'));
  assert.equal(packaged, `${version.MAJOR}.${version.MINOR}.0`);
});

test('npm pack gives a package that installs offline in a fresh folder and runs there', () => {
  const work = mkdtempSync(join(tmpdir(), 'parlanox-package-'));
  try {
    const packed = packPackage(work);
    assert.deepEqual(packed.files.map((f) => f.path).sort(), [
      'README.md',
      'dist/parlanox.wasm',
      'dist/pron_dict_LICENSE.txt',
      'index.d.ts',
      'package.json',
      'src/browser.js',
      'src/node.js',
      'src/speech.js',
      'src/wasm_reader.js',
      'src/wav.js',
      'src/worker.js',
    ]);
    const app = join(work, 'app');
    installPackage(packed.path, app);
    writeFileSync(
      join(app, 'main.js'),
      `import { speak, textToPhonemes, toWav } from 'parlanox';
const samples = await speak('Hello.');
console.log(samples.length, await textToPhonemes('Hello.'), toWav(samples).length);
`,
    );
    const output = execFileSync(process.execPath, ['main.js'], { cwd: app, encoding: 'utf8' });
    assert.equal(output, `13536 /HAXLOW1. ${44 + 2 * 13536}\n`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
