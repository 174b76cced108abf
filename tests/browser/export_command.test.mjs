// qor export on the command line: exit status, messages, and what is written on a failure.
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

function qor(...args) {
  return spawnSync(qorBin, args, { encoding: 'utf8' });
}

function writeStory(file, editPage = (n, fields) => fields) {
  const lines = [storyLine(['t', 300, 300])];
  for (let n = 1; n <= 99; n++) lines.push(storyLine(editPage(n, page({ message: n <= 3 ? `page ${n}` : '' }))));
  fs.writeFileSync(file, Buffer.concat(lines));
}

let work;
before(() => { work = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-export-')); });
after(() => fs.rmSync(work, { recursive: true, force: true }));

describe('qor export on the command line', () => {
  test('--help prints the usage and succeeds', () => {
    const run = qor('export', '--help');
    assert.equal(run.status, 0);
    assert.match(run.stdout, /usage: qor export STORY\.qor INDEX\.htm/);
  });

  test('a wrong call prints the usage and exits 2', () => {
    for (const args of [[], ['only.qor'], ['a.qor', 'b.htm', '--style', '3'], ['a.qor', 'b.htm', '--bogus']]) {
      const run = qor('export', ...args);
      assert.equal(run.status, 2, args.join(' '));
      assert.match(run.stderr, /usage: qor export/);
    }
  });

  test('writes the index page and the story pages beside it, in the chosen style', () => {
    const story = path.join(work, 'ok.qor');
    writeStory(story);
    const folder = fs.mkdtempSync(path.join(work, 'ok-'));
    const run = qor('export', story, path.join(folder, 'start.htm'), '--style', '2');
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stderr, '');
    assert.deepEqual(fs.readdirSync(folder).sort(), ['01.htm', '02.htm', '03.htm', 'start.htm']);
    const page1 = fs.readFileSync(path.join(folder, '01.htm'), 'latin1');
    assert.ok(page1.includes("</A>\x81\x40|\x81\x40');\r\n"), 'bar style');
    assert.ok(page1.endsWith('</HTML>\r\n'));
  });

  test('a story that fails to load writes nothing and names file, line and field', () => {
    const folder = fs.mkdtempSync(path.join(work, 'bad-'));
    const bad = path.join(folder, 'bad.qor');
    writeStory(bad, (n, fields) => {
      if (n === 7) fields[2] = 'oops'; // link 1 target of page 7
      return fields;
    });
    const run = qor('export', bad, path.join(folder, 'index.htm'));
    assert.equal(run.status, 1);
    assert.ok(run.stderr.includes(bad), run.stderr);
    assert.match(run.stderr, /line 8, field 3/);
    assert.deepEqual(fs.readdirSync(folder), ['bad.qor']);
  });

  test('a file that cannot be written gives its path and exits 1', () => {
    const story = path.join(work, 'ok.qor');
    writeStory(story);
    const full = qor('export', story, '/dev/full');
    assert.equal(full.status, 1);
    assert.equal(full.stderr, 'qor export: cannot write /dev/full: No space left on device\n');

    const folder = fs.mkdtempSync(path.join(work, 'blocked-'));
    fs.mkdirSync(path.join(folder, '02.htm'));
    const blocked = qor('export', story, path.join(folder, 'index.htm'));
    assert.equal(blocked.status, 1);
    assert.equal(blocked.stderr, `qor export: cannot create ${path.join(folder, '02.htm')}: Is a directory\n`);
    assert.deepEqual(fs.readdirSync(folder).sort(), ['01.htm', '02.htm', 'index.htm']);
  });
});
