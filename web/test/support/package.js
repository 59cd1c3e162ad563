// The package as a user installs it: packed with `npm pack`, installed
// offline into a folder of its own.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const WEB = fileURLToPath(new URL('../..', import.meta.url));

export function npm(args, cwd) {
  return execFileSync('npm', [...args, '--no-audit', '--no-fund', '--loglevel=error'], { cwd, encoding: 'utf8' });
}

// Packs web/ into `into`; returns npm's record of the tarball (filename,
// files, ...).
export function packPackage(into) {
  const [packed] = JSON.parse(npm(['pack', '--json', '--pack-destination', into], WEB));
  return { ...packed, path: join(into, packed.filename) };
}

// Installs the tarball into `folder`, made a project of its own if it is
// not one yet.
export function installPackage(tarball, folder) {
  mkdirSync(folder, { recursive: true });
  if (!existsSync(join(folder, 'package.json'))) {
    writeFileSync(join(folder, 'package.json'), JSON.stringify({ name: 'app', private: true, type: 'module' }));
  }
  npm(['install', '--offline', tarball], folder);
}
