// The JavaScript snippets of the project's README: every block after
// "<!-- web-file: DIR/NAME -->" is a file, every block after
// "<!-- web-run: DIR -->" a shell script run in DIR. (The install test reads
// the plain "file:" and "run:" markers; these need the WebAssembly build.)
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const README = new URL('../../../README.md', import.meta.url);

export function readmeSnippets() {
  const text = readFileSync(README, 'utf8');
  const snippets = [];
  for (const m of text.matchAll(/<!-- web-(file|run): (\S+) -->\n```[^\n]*\n([\s\S]*?)\n```/g)) {
    snippets.push({ kind: m[1], target: m[2], body: `${m[3]}\n` });
  }
  return snippets;
}

// Writes the files of the snippets whose folder is `folder` under `root`;
// returns the scripts to run there.
export function writeSnippets(root, folder) {
  const runs = [];
  for (const s of readmeSnippets()) {
    if (s.kind === 'file' && s.target.startsWith(`${folder}/`)) {
      const path = join(root, s.target);
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, s.body);
    } else if (s.kind === 'run' && s.target === folder) {
      runs.push(s.body);
    }
  }
  return runs;
}
