// qor publish on the command line: formats, warnings, exit status and failures.
// Needs QOR_BIN (the qor tool).
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { page, storyLine } from './story_file.mjs';

const qorBin = process.env.QOR_BIN;
assert.ok(qorBin, 'QOR_BIN names the qor tool');

const qor = (...args) => spawnSync(qorBin, args, { encoding: 'utf8' });

let work;
let story;
before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-publish-'));
  story = path.join(work, 'story.qor');
  const lines = [storyLine(['t', 300, 300]), storyLine(page({ message: '<IMG SRC=gone.jpg>', links: [['on', 2]] }))];
  lines.push(storyLine(page({ message: Buffer.from('bad \x82', 'latin1') })));
  for (let n = 3; n <= 99; n++) lines.push(storyLine(page()));
  fs.writeFileSync(story, Buffer.concat(lines));
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

describe('qor publish on the command line', () => {
  test('--help tells the formats and the exit status', () => {
    const run = qor('publish', '--help');
    assert.equal(run.status, 0);
    assert.match(run.stdout, /usage: qor publish STORY\.qor OUT\.html\|OUT\.zip \[--style 0\|1\|2\]/);
    assert.match(run.stdout, /\.zip .*index\.html/);
    assert.match(run.stdout, /Exit status: 0/);
  });

  test('a wrong call prints the usage and exits 2', () => {
    for (const args of [[], [story], [story, 'out.txt'], [story, 'out.html', '--style', '3'], [story, 'o.zip', '-x']]) {
      const run = qor('publish', ...args);
      assert.equal(run.status, 2, args.join(' '));
      assert.match(run.stderr, /^qor publish: .*\nusage: qor publish/, args.join(' '));
    }
  });

  test('writes the player file and the ZIP, with warnings on standard error', () => {
    for (const [name, magic] of [['game.html', '<!DOCTYPE html>'], ['game.zip', 'PK\x03\x04']]) {
      const out = path.join(work, name);
      const run = qor('publish', story, out, '--style=1');
      assert.equal(run.status, 0, run.stderr);
      assert.equal(run.stdout, '');
      assert.deepEqual(run.stderr.trimEnd().split('\n'), [
        "qor publish: warning: page 1: image gone.jpg is not in the story's folder; it stays a reference that will not show",
        'qor publish: warning: page 2: the message has bytes that are no Shift_JIS character; they show as U+FFFD',
      ]);
      assert.equal(fs.readFileSync(out, 'latin1').slice(0, magic.length), magic);
    }
  });

  test('a story that does not load or an output that cannot be written exits 1 and keeps the old file', () => {
    const old = path.join(work, 'old.html');
    fs.writeFileSync(old, 'old');
    const broken = path.join(work, 'broken.qor');
    fs.writeFileSync(broken, '"t",1\r\n');
    fs.mkdirSync(path.join(work, 'folder.zip'));
    const cases = [
      [[broken, old], /^qor publish: .*broken\.qor: line/],
      [[story, path.join(work, 'folder.zip')], /^qor publish: cannot create .*folder\.zip: Is a directory\n$/],
      [[story, path.join(work, 'none', 'x.html')], /^qor publish: cannot create .*x\.html: No such file or directory\n$/],
    ];
    for (const [args, message] of cases) {
      const run = qor('publish', ...args);
      assert.equal(run.status, 1, args.join(' '));
      assert.match(run.stderr, message);
    }
    assert.equal(fs.readFileSync(old, 'utf8'), 'old');
  });
});
