// The README's Node snippet, run as a user would: the packed package
// beside it, the README's own commands.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import test from 'node:test';

import { packPackage } from './support/package.js';
import { readmeSnippets, writeSnippets } from './support/readme.js';

test('the README has its Node and page snippets', () => {
  const found = readmeSnippets().map((s) => `${s.kind} ${s.target}`);
  assert.deepEqual(found, ['file node/hello.mjs', 'run node', 'file page/index.html']);
});

test('the README\'s Node snippet runs with the packed package, without a warning', () => {
  const root = mkdtempSync(join(tmpdir(), 'parlanox-readme-'));
  try {
    const runs = writeSnippets(root, 'node');
    const folder = join(root, 'node');
    const packed = packPackage(root);
    copyFileSync(packed.path, join(folder, basename(packed.path)));
    for (const script of runs) {
      const run = spawnSync('sh', ['-e', '-c', script], {
        cwd: folder,
        encoding: 'utf8',
        env: { ...process.env, npm_config_offline: 'true', npm_config_audit: 'false', npm_config_fund: 'false' },
      });
      // Neither npm nor Node has anything to warn about (a .js file of
      // import statements in a package without "type" would be reparsed
      // with a warning).
      assert.deepEqual([run.status, run.stderr], [0, '']);
      const output = run.stdout;
      assert.match(output, /^\d+ samples: \S+$/m);
      assert.match(output, /\n\d+\.\d\d One\n/);
      assert.match(output, /^Doctor Smith paid five dollars and ninety nine cents on the eighteenth of December twenty twenty six\.$/m);
    }
    for (const file of ['hello.wav', 'bill.wav', 'literal.wav']) assert.ok(existsSync(join(folder, file)), file);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});
