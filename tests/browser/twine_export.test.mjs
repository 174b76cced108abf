// A story exported as Twee 3 in the hands of real Twine tools: extwee parses
// and compiles it, and compiled with Harlowe 3.3.9 it plays in Debian's
// Chromium with every link and timer landing where the story says.
// Needs QOR_BIN (the qor tool) and QOR_SOURCE_DIR.
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { parseTwee, parseStoryFormat, compileTwine2HTML, parseTwine2HTML } from 'extwee';

import { page, storyLine } from './story_file.mjs';

const qorBin = process.env.QOR_BIN;
const sourceDir = process.env.QOR_SOURCE_DIR ?? path.resolve(import.meta.dirname, '../..');
assert.ok(qorBin, 'QOR_BIN names the qor tool');
const harlowe = path.join(sourceDir, 'tests/twine/fixtures/harlowe-3.3.9-format.js');

const sjis = (...bytes) => Buffer.from(bytes);
const hyou = sjis(0x95, 0x5c); // 表, whose trail byte is a backslash

// Every link form the export writes: plain, with "->" and "|" in the text,
// with "]" and a leading "[" (the macro form), with a quote; timers to a page and to the close.
const testPages = {
  1: page({
    message: Buffer.concat([Buffer.from('Page one::<b>'), hyou, Buffer.from('</b>')]),
    links: [['Go two', 2], ['a->b|c', 4], ['[x] "q"', 5], ['end]', 6]],
  }),
  2: page({ message: 'Page two', links: [['Back', 1]], timer: 2, timerTarget: 3 }),
  3: page({ message: 'Page three', timer: 2, timerTarget: 100 }),
  4: page({ message: 'Page four', links: [['One', 1]] }),
  5: page({ message: 'Page five', links: [['One', 1]] }),
  6: page({ message: 'Page six', links: [['One', 1]] }),
};

function qor(...args) {
  return spawnSync(qorBin, args, { encoding: 'utf8' });
}

let work;
let storyFile;
let tweeText;
let compiledFile;
let context;
const pageErrors = [];

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-twine-'));
  storyFile = path.join(work, 'story.qor');
  const lines = [storyLine(['Twine test', 400, 300])];
  for (let n = 1; n <= 99; n++) lines.push(storyLine(testPages[n] ?? page()));
  fs.writeFileSync(storyFile, Buffer.concat(lines));
  const run = qor('convert', storyFile, path.join(work, 'story.twee'));
  assert.equal(run.status, 0, run.stderr);
  tweeText = fs.readFileSync(path.join(work, 'story.twee'), 'utf8');

  const format = parseStoryFormat(fs.readFileSync(harlowe, 'utf8'));
  compiledFile = path.join(work, 'story.html');
  fs.writeFileSync(compiledFile, compileTwine2HTML(parseTwee(tweeText), format));

  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

describe('Twee export', () => {
  test('extwee reads the passages, start, format and positions', () => {
    const story = parseTwee(tweeText);
    assert.equal(story.name, 'Twine test');
    assert.equal(story.start, '1');
    assert.equal(story.format, 'Harlowe');
    assert.equal(story.formatVersion, '3.3.9');
    assert.match(story.IFID, /^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$/);
    const names = story.passages.map((p) => p.name).filter((n) => n !== 'StoryTitle' && n !== 'StoryData');
    assert.deepEqual(names.sort(), ['1', '2', '3', '4', '5', '6', '閉じる'].sort());
    const one = story.getPassageByName('1');
    assert.equal(one.text, 'Page one\n<b>表</b>\n\n[[Go two->2]]\n[[a->b|c->4]]\n'
      + '(link-goto: "[x] \\"q\\"", "5")\n(link-goto: "end]", "6")');
    assert.deepEqual(one.metadata, { position: '25,25', size: '100,100' });
    assert.deepEqual(story.getPassageByName('閉じる').tags, ['qor-close']);
  });

  // Twine 2 HTML has no place for the window size: it comes back as 300 x 300.
  test('the HTML extwee compiles comes back into the same story file but for the window size', () => {
    const html = fs.readFileSync(compiledFile, 'utf8');
    assert.equal(parseTwine2HTML(html).passages.length, 7);
    const back = path.join(work, 'back.qor');
    const run = qor('convert', compiledFile, back);
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stderr, '');
    const original = fs.readFileSync(storyFile, 'latin1');
    const header = '"Twine test",400,300\r\n';
    assert.ok(original.startsWith(header));
    assert.equal(fs.readFileSync(back, 'latin1'), '"Twine test",300,300\r\n' + original.slice(header.length));
  });

  test('played in Harlowe 3.3.9, every link lands on its page and every timer jumps', async () => {
    const url = pathToFileURL(compiledFile).href;
    // Harlowe keeps its place in the tab's session: each play starts in a new tab.
    const play = async () => {
      const p = await context.newPage();
      p.on('pageerror', (e) => pageErrors.push(e.message));
      await p.goto(url);
      return p;
    };
    const shows = (p, text, timeout = 5000) => p.locator('tw-passage', { hasText: text }).waitFor({ timeout });
    const linkTo = (p, text) => p.locator('tw-link', { hasText: text }).first();
    // Harlowe markup in a text is live: "[x]" is a hook, shown as "x".
    const cases = [['Go two', 'Page two'], ['a->b|c', 'Page four'], ['x "q"', 'Page five'], ['end]', 'Page six']];
    for (const [text, lands] of cases) {
      const p = await play();
      await shows(p, 'Page one');
      assert.equal(await p.locator('tw-passage b').textContent(), '表');
      await linkTo(p, text).click();
      await shows(p, lands);
      await p.close();
    }
    // Page two's timer goes to three, whose timer ends the game; the ending restarts it.
    const p = await play();
    await shows(p, 'Page one');
    await linkTo(p, 'Go two').click();
    await shows(p, 'Page two');
    await shows(p, 'Page three', 6000);
    await shows(p, 'おわり', 6000);
    await linkTo(p, '最初から').click();
    await shows(p, 'Page one');
    assert.deepEqual(pageErrors, []);
  });
});
