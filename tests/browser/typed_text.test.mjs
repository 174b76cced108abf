// Messages typed with colons in every place and characters beyond Shift_JIS,
// read from Twee as typing stores them, then played in Debian's Chromium: the
// classic pages of qor export and the player file of qor publish show what was
// typed, and the Twee written back holds it as typed.
// Needs QOR_BIN (the qor tool).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const qorBin = process.env.QOR_BIN;
assert.ok(qorBin, 'QOR_BIN names the qor tool');

// What the author typed, and what a browser shows of it (tags are markup).
const typed = [
  ['He said:\nhello', 'He said:\nhello'],
  ['a\n:start', 'a\n:start'],
  ['std::string', 'std::string'],
  ['Note:: read this', 'Note:: read this'],
  ['a:::b', 'a:::b'],
  ['end:', 'end:'],
  ['x\n:\ny', 'x\n:\ny'],
  ['<b>Time:</b>\n12:30', 'Time:\n12:30'],
  ['Café — ok, £5 ¬ − 😀 ～', 'Café — ok, £5 ¬ − 😀 ～'],
];

function qor(...args) {
  const run = spawnSync(qorBin, args, { encoding: 'utf8' });
  assert.equal(run.status, 0, `qor ${args[0]} failed: ${run.stderr}`);
  return run;
}

let work;
let browser;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-typed-'));
  let twee = ':: StoryTitle\nTyped\n\n:: StoryData\n{\n  "start": "1"\n}\n\n';
  typed.forEach(([text], i) => {
    twee += `:: ${i + 1}\n${text}\n\n[[next->${i + 2}]]\n\n`;
  });
  twee += `:: ${typed.length + 1}\nend\n`;
  fs.writeFileSync(path.join(work, 'typed.twee'), twee);
  qor('convert', path.join(work, 'typed.twee'), path.join(work, 'typed.qor'));
  fs.mkdirSync(path.join(work, 'pages'));
  qor('export', path.join(work, 'typed.qor'), path.join(work, 'pages', 'index.htm'));
  qor('publish', path.join(work, 'typed.qor'), path.join(work, 'game.html'), '--keep-link-order');
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
});

after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test('the Twee written back holds each message as typed', () => {
  qor('convert', path.join(work, 'typed.qor'), path.join(work, 'back.twee'));
  const back = fs.readFileSync(path.join(work, 'back.twee'), 'utf8');
  typed.forEach(([text], i) => {
    assert.ok(back.includes(`{"position"`) && back.includes(`\n${text}\n\n[[next->${i + 2}]]\n`), text);
  });
});

test('each classic page shows the message as typed', async () => {
  const p = await browser.newPage();
  for (const [i, [, shown]] of typed.entries()) {
    const name = String(i + 1).padStart(2, '0') + '.htm';
    await p.goto(pathToFileURL(path.join(work, 'pages', name)).href);
    assert.equal(await p.locator('body > p').first().innerText(), shown, name);
  }
  await p.close();
});

test('each page of the player file shows the message as typed', async () => {
  const p = await browser.newPage();
  await p.goto(pathToFileURL(path.join(work, 'game.html')).href);
  await p.locator('.title-screen .actions button').first().click();
  for (const [i, [, shown]] of typed.entries()) {
    // Each page is shown once its hash is there; a wrong text shows as the failure below.
    await p.waitForFunction((hash) => location.hash === hash, `#p${i + 1}`);
    await p.waitForFunction((s) => document.querySelector('.message')?.innerText === s, shown, { timeout: 3000 })
      .catch(() => {});
    assert.equal(await p.locator('.message').innerText(), shown);
    await p.locator('.links a').first().click();
  }
  await p.close();
});
