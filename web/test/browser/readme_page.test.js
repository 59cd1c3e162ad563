// The README's page snippet, as a user would set it up: the packed package
// installed beside it, a plain static server, a click on its button.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';

import { speak } from '../../src/node.js';
import { launchChromium, startStaticServer, watchProblems } from '../support/browser.js';
import { installPackage, packPackage } from '../support/package.js';
import { writeSnippets } from '../support/readme.js';

test('the README\'s page snippet speaks in the browser with the installed package', async () => {
  const root = mkdtempSync(join(tmpdir(), 'parlanox-readme-page-'));
  let server;
  let browser;
  try {
    writeSnippets(root, 'page');
    const folder = join(root, 'page');
    installPackage(packPackage(root).path, folder);
    server = await startStaticServer(folder);
    browser = await launchChromium();
    const page = await browser.newPage();
    const problems = watchProblems(page);
    await page.goto(`${server.url}/index.html`, { waitUntil: 'load' });
    await page.click('#say');
    await page.waitForFunction(() => document.getElementById('said').value !== '', { timeout: 20000 });
    const expected = (await speak('Hello from the page.')).length;
    assert.equal(await page.$eval('#said', (e) => e.value), `${expected} samples`);
    assert.deepEqual(problems, []);
  } finally {
    await browser?.close();
    server?.close();
    rmSync(root, { recursive: true, force: true });
  }
});
