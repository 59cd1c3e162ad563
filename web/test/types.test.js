// index.d.ts describes the package as a TypeScript program sees it: a
// program that uses every function and type compiles under strict checks,
// and misuses are refused.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import test from 'node:test';

const TSC = fileURLToPath(new URL('../node_modules/typescript/bin/tsc', import.meta.url));
const PROJECT = fileURLToPath(new URL('types/tsconfig.json', import.meta.url));

test('a strict TypeScript program compiles against index.d.ts', (t) => {
  if (!existsSync(TSC)) {
    t.skip('typescript is not installed (npm ci in web/)');
    return;
  }
  try {
    execFileSync(process.execPath, [TSC, '-p', PROJECT], { encoding: 'utf8', stdio: 'pipe' });
  } catch (error) {
    assert.fail(`tsc found faults:\n${error.stdout}${error.stderr}`);
  }
});
