// Plays exported game pages in Debian's Chromium, the way a player sees them.
// Needs QOR_BIN (the qor tool) and QOR_SOURCE_DIR (for the demo story).
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

import { page, storyLine } from './story_file.mjs';

const qorBin = process.env.QOR_BIN;
const sourceDir = process.env.QOR_SOURCE_DIR ?? path.resolve(import.meta.dirname, '../..');
assert.ok(qorBin, 'QOR_BIN names the qor tool');

const sjis = (...bytes) => Buffer.from(bytes);
const forestTitle = sjis(0x90, 0x58, 0x82, 0xcc, 0x96, 0x60, 0x8c, 0xaf); // 森の冒険
const runAway = sjis(0x93, 0xa6, 0x82, 0xb0, 0x82, 0xe9); // 逃げる

// A plain GIF of one colour, big enough to be clicked: LZW codes of 3 bits,
// with a clear code before every two pixels so the code width never grows.
function solidGif(width, height) {
  const codes = [];
  for (let i = 0; i < width * height; i++) {
    if (i % 2 === 0) codes.push(4);
    codes.push(1);
  }
  codes.push(5);
  const data = [];
  let acc = 0;
  let bits = 0;
  for (const c of codes) {
    acc |= c << bits;
    bits += 3;
    while (bits >= 8) { data.push(acc & 0xff); acc >>= 8; bits -= 8; }
  }
  if (bits) data.push(acc & 0xff);
  const blocks = [];
  for (let i = 0; i < data.length; i += 255) {
    const chunk = data.slice(i, i + 255);
    blocks.push(chunk.length, ...chunk);
  }
  const le = (n) => [n & 0xff, n >> 8];
  return Buffer.from([
    ...Buffer.from('GIF89a'), ...le(width), ...le(height), 0x80, 0, 0,
    0xff, 0xff, 0xff, 0xcc, 0x33, 0x00, // palette: white, orange
    0x2c, 0, 0, 0, 0, ...le(width), ...le(height), 0,
    2, ...blocks, 0, 0x3b,
  ]);
}
const doorGif = solidGif(40, 20);

// Page 1 offers four links (one an image, one with a quoted attribute, slot 3 empty);
// page 2 runs a 2-second timer to page 3; page 3 a 2-second timer that closes the window.
const testPages = {
  1: page({
    message: 'Start::<B>one</B>',
    links: [['Go two', 2], ['door.gif', 3], ['', 9], ['<FONT color="red">Red four</FONT>', 4], [runAway, 5]],
  }),
  2: page({ message: 'Two', links: [['Back', 1]], timer: 2, timerTarget: 3 }),
  3: page({ message: 'Three', timer: 2, timerTarget: 100 }),
  4: page({ message: 'Four' }),
  5: page({ message: 'Five' }),
  9: page({ timer: 30, timerTarget: 1 }), // a timer alone is no content
};

function writeTestStory(file) {
  const lines = [storyLine([forestTitle, 400, 300])];
  for (let n = 1; n <= 99; n++) lines.push(storyLine(testPages[n] ?? page()));
  fs.writeFileSync(file, Buffer.concat(lines));
}

function qor(...args) {
  return spawnSync(qorBin, args, { encoding: 'utf8' });
}

function exportStory(storyFile, folder, ...extra) {
  fs.mkdirSync(folder, { recursive: true });
  const run = qor('export', storyFile, path.join(folder, 'index.htm'), ...extra);
  assert.equal(run.status, 0, `qor export failed: ${run.stderr}`);
  return pathToFileURL(path.join(folder, 'index.htm')).href;
}

let work;
let context;
let testIndexUrl;
let testFolder;
const pageErrors = [];

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-browser-'));
  const storyFile = path.join(work, 'test.qor');
  writeTestStory(storyFile);
  testFolder = path.join(work, 'test');
  testIndexUrl = exportStory(storyFile, testFolder);
  fs.writeFileSync(path.join(testFolder, 'door.gif'), doorGif);

  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  context.on('page', (p) => p.on('pageerror', (e) => pageErrors.push(`${p.url()}: ${e.message}`)));
  for (const p of context.pages()) p.on('pageerror', (e) => pageErrors.push(`${p.url()}: ${e.message}`));
});

after(async () => {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function openPage(url) {
  const p = await context.newPage();
  await p.goto(url);
  return p;
}

const storyPageUrl = (name) => pathToFileURL(path.join(testFolder, name)).href;

async function linkHrefs(p) {
  return p.$$eval('a', (as) => as.map((a) => a.getAttribute('href')));
}

describe('exported test story', () => {
  test('index page decodes as Shift_JIS and its start link opens 01.htm in a new window', async () => {
    const index = await openPage(testIndexUrl);
    assert.equal(await index.evaluate(() => document.characterSet), 'Shift_JIS');
    assert.equal(await index.title(), '森の冒険');
    assert.match(await index.innerText('body'), /はじめます/);

    const [popup] = await Promise.all([index.waitForEvent('popup'), index.click('text=はじめます')]);
    await popup.waitForLoadState();
    assert.equal(path.basename(new URL(popup.url()).pathname), '01.htm');
    assert.deepEqual(await popup.evaluate(() => [window.innerWidth, window.innerHeight]), [400, 300]);
    assert.match(await popup.innerText('body'), /Start\s+one/);
    await popup.close();
    await index.close();
  });

  test('only non-empty links appear, the image link shows its image, the quoted one its text', async () => {
    const p = await openPage(storyPageUrl('01.htm'));
    const hrefs = await linkHrefs(p);
    assert.deepEqual([...hrefs].sort(), ['02.htm', '03.htm', '04.htm', '05.htm']);
    const img = p.locator('a[href="03.htm"] img');
    await img.waitFor();
    assert.deepEqual(await img.evaluate((i) => [i.complete, i.naturalWidth, i.naturalHeight]), [true, 40, 20]);
    assert.equal(await p.locator('a[href="04.htm"] font[color="red"]').innerText(), 'Red four');
    assert.equal(await p.locator('a[href="05.htm"]').innerText(), '逃げる');
    assert.equal(await p.locator('li').count(), 4);
    await p.close();
  });

  test('every link leads to its target page', async () => {
    const p = await context.newPage();
    for (const target of ['02.htm', '03.htm', '04.htm', '05.htm']) {
      await p.goto(storyPageUrl('01.htm'));
      await p.click(`a[href="${target}"]`);
      await p.waitForLoadState();
      assert.equal(path.basename(new URL(p.url()).pathname), target);
      assert.match(await p.innerText('body'), new RegExp(testPages[Number.parseInt(target, 10)][0]));
    }
    await p.close();
  });

  test('over 30 loads the links come in more than one order', async () => {
    const p = await context.newPage();
    const orders = new Set();
    for (let i = 0; i < 30; i++) {
      await p.goto(storyPageUrl('01.htm'), { waitUntil: 'domcontentloaded' });
      orders.add((await linkHrefs(p)).join(' '));
    }
    await p.close();
    assert.ok(orders.size > 1, `one order only: ${[...orders]}`);
  });

  test('a 2-second timer raises TimeOver!! and then loads its target page', async () => {
    const p = await context.newPage();
    const alerts = [];
    p.on('dialog', (d) => { alerts.push(d.message()); d.accept(); });
    const started = Date.now();
    await p.goto(storyPageUrl('02.htm'));
    await p.waitForURL((u) => u.pathname.endsWith('/03.htm'), { timeout: 10000 });
    assert.deepEqual(alerts, ['TimeOver!!']);
    assert.ok(Date.now() - started >= 1500, 'the countdown took its two seconds');
    await p.close();
  });

  test('a timer with target 100 closes the game window', async () => {
    const index = await openPage(testIndexUrl);
    const [game] = await Promise.all([index.waitForEvent('popup'), index.evaluate(() => { window.open('03.htm'); })]);
    const alerts = [];
    game.on('dialog', (d) => { alerts.push(d.message()); d.accept(); });
    await game.waitForEvent('close', { timeout: 10000 });
    assert.deepEqual(alerts, ['TimeOver!!']);
    await index.close();
  });

  test('a page with only a timer gets no file', () => {
    assert.deepEqual(fs.readdirSync(testFolder).filter((n) => n.endsWith('.htm')).sort(),
      ['01.htm', '02.htm', '03.htm', '04.htm', '05.htm', 'index.htm']);
  });

  test('each link style shows the same links', async () => {
    for (const style of ['1', '2']) {
      const folder = path.join(work, `style${style}`);
      exportStory(path.join(work, 'test.qor'), folder, '--style', style);
      const p = await openPage(pathToFileURL(path.join(folder, '01.htm')).href);
      assert.equal((await linkHrefs(p)).length, 4);
      assert.equal(await p.locator('li').count(), 0);
      const bars = (await p.innerText('center')).split('|').length - 1;
      assert.equal(bars, style === '2' ? 4 : 0);
      await p.close();
    }
  });

});

describe('link texts with backslashes and end tags', () => {
  // Each of these once left its page without links: the script stopped at the first of them.
  const texts = ['go\\', 'C:\\xfiles', '\\u00', 'a\\\\"b', 'x</script><b>y'];
  test('keep the page script whole: every link shows, as the author wrote it', async () => {
    const pages = { 1: page({ message: 'Pick', links: texts.map((t, k) => [t, k + 2]) }) };
    for (let n = 2; n <= 6; n++) pages[n] = page({ message: `page ${n}` });
    const lines = [storyLine(['Escapes', 300, 300])];
    for (let n = 1; n <= 99; n++) lines.push(storyLine(pages[n] ?? page()));
    const storyFile = path.join(work, 'escapes.qor');
    fs.writeFileSync(storyFile, Buffer.concat(lines));
    const folder = path.join(work, 'escapes');
    exportStory(storyFile, folder);

    const p = await openPage(pathToFileURL(path.join(folder, '01.htm')).href);
    const shown = await p.$$eval('a', (as) => as.map((a) => [a.getAttribute('href'), a.innerText]));
    shown.sort();
    assert.deepEqual(shown, [['02.htm', 'go\\'], ['03.htm', 'C:\\xfiles'], ['04.htm', '\\u00'],
      ['05.htm', 'a\\"b'], ['06.htm', 'xy']]);
    assert.equal(await p.locator('a[href="06.htm"] b').innerText(), 'y');
    await p.close();
  });
});

describe('after playing the test story', () => {
  test('no page raised a script error', () => {
    assert.deepEqual(pageErrors, []);
  });
});

describe('exported demo story', () => {
  const demo = path.join(sourceDir, 'examples/demo/demo.qor');
  test('plays from its index page without script errors', { skip: !fs.existsSync(demo) && 'no demo story yet' }, async () => {
    const folder = path.join(work, 'demo');
    const indexUrl = exportStory(demo, folder);
    for (const name of fs.readdirSync(path.join(sourceDir, 'examples/demo'))) {
      if (/\.(jpg|gif|png)$/i.test(name)) fs.copyFileSync(path.join(sourceDir, 'examples/demo', name), path.join(folder, name));
    }
    const errors = [];
    const index = await openPage(indexUrl);
    assert.equal(await index.evaluate(() => document.characterSet), 'Shift_JIS');
    assert.match(await index.innerText('body'), /はじめます/);
    const [popup] = await Promise.all([index.waitForEvent('popup'), index.click('text=はじめます')]);
    popup.on('pageerror', (e) => errors.push(e.message));
    await popup.waitForLoadState();
    assert.equal(path.basename(new URL(popup.url()).pathname), '01.htm');
    for (const name of fs.readdirSync(folder).filter((n) => /^\d\d\.htm$/.test(n))) {
      await popup.goto(pathToFileURL(path.join(folder, name)).href);
      // A countdown must not carry the window off while the page is looked at.
      await popup.evaluate(() => { if (typeof TimerID !== 'undefined') clearTimeout(TimerID); });
      const images = await popup.$$eval('img', (imgs) => Promise.all(imgs.map((i) => i.decode().then(
        () => [i.getAttribute('src'), i.naturalWidth], () => [i.getAttribute('src'), 0]))));
      for (const [src, width] of images) assert.ok(width > 0, `${name} shows no ${src}`);
      for (const href of await linkHrefs(popup)) {
        assert.ok(fs.existsSync(path.join(folder, href)) || href === '100.htm', `${name} links to missing ${href}`);
      }
    }
    assert.deepEqual(errors, []);
    await popup.close();
    await index.close();
  });
});
