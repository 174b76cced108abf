// Plays the player file of qor publish in Debian's Chromium, on a desktop and
// on a phone: one tab, no popup, the countdown on the page, progress kept.
// Needs QOR_BIN (the qor tool) and QOR_SOURCE_DIR (for the demo story).
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

import { page, storyLine } from './story_file.mjs';

const qorBin = process.env.QOR_BIN;
const sourceDir = process.env.QOR_SOURCE_DIR ?? path.resolve(import.meta.dirname, '../..');
assert.ok(qorBin, 'QOR_BIN names the qor tool');
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const forestTitle = Buffer.from([0x90, 0x58, 0x82, 0xcc, 0x96, 0x60, 0x8c, 0xaf]); // 森の冒険
const runAway = Buffer.from([0x93, 0xa6, 0x82, 0xb0, 0x82, 0xe9]); // 逃げる

// A GIF of 40x20 white pixels: two-pixel LZW runs, so the code width stays 3 bits.
function whiteGif() {
  const codes = [];
  for (let i = 0; i < 800; i++) {
    if (i % 2 === 0) codes.push(4);
    codes.push(0);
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
  for (let i = 0; i < data.length; i += 255) blocks.push(Math.min(255, data.length - i), ...data.slice(i, i + 255));
  return Buffer.from([...Buffer.from('GIF89a'), 40, 0, 20, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0,
    0x2c, 0, 0, 0, 0, 40, 0, 20, 0, 0, 2, ...blocks, 0, 0x3b]);
}

// Page 1: four links (an image link, slot 3 empty, one to a page without content);
// page 2 counts 3 seconds down to page 3, which closes the game after 2 seconds;
// page 4 carries "</script>" in its message and its link.
const featurePages = {
  1: page({
    message: 'Start::<B>one</B><IMG SRC="door.gif" alt="door">',
    links: [['Go two', 2], ['door.gif', 4], ['', 9], ['Nowhere', 20], [runAway, 4]],
  }),
  2: page({ message: 'Two', links: [['Back', 1]], timer: 3, timerTarget: 3 }),
  3: page({ message: 'Three', timer: 2, timerTarget: 100 }),
  4: page({ message: 'Four</script><script>document.title="x"</script>', links: [['</script>home', 1]] }),
  5: page({ message: 'Five', links: [['Back', 1]], timer: 12, timerTarget: 1 }),
  9: page({ timer: 30, timerTarget: 1 }), // a timer alone is no content
};

function qor(...args) {
  return spawnSync(qorBin, args, { encoding: 'utf8' });
}

function publish(storyFile, out, ...options) {
  return publishWarned('', storyFile, out, ...options);
}

// Publishes a story whose warnings must be exactly `warnings`.
function publishWarned(warnings, storyFile, out, ...options) {
  const run = qor('publish', storyFile, out, ...options);
  assert.equal(run.status, 0, `qor publish failed: ${run.stderr}`);
  assert.equal(run.stderr, warnings);
  return pathToFileURL(out).href;
}

let work;
let browser;
let featureUrl;
let demoUrl;
let orderedUrl;
let authorUrl;
let englishUrl;
let loopbackUrl;
let loopback;
const loopbackRequests = [];

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-player-'));
  const storyFile = path.join(work, 'feature.qor');
  const lines = [storyLine([forestTitle, 400, 300])];
  for (let n = 1; n <= 99; n++) lines.push(storyLine(featurePages[n] ?? page()));
  fs.writeFileSync(storyFile, Buffer.concat(lines));
  fs.writeFileSync(path.join(work, 'door.gif'), whiteGif());
  featureUrl = publish(storyFile, path.join(work, 'feature.html'));
  orderedUrl = publish(storyFile, path.join(work, 'ordered.html'), '--keep-link-order');
  authorUrl = publish(storyFile, path.join(work, 'author.html'), '--author-preview');
  englishUrl = publish(storyFile, path.join(work, 'english.html'), '--keep-link-order', '--lang', 'en');
  demoUrl = publish(path.join(sourceDir, 'examples/demo/demo.qor'), path.join(work, 'demo.html'));

  // A server on the loopback address that a message tries to send the player to.
  loopback = http.createServer((request, response) => {
    loopbackRequests.push(request.url);
    response.end('caught');
  });
  await new Promise((resolve) => loopback.listen(0, '127.0.0.1', resolve));
  const server = `http://127.0.0.1:${loopback.address().port}`;
  const loopbackStory = path.join(work, 'loopback.qor');
  const loopbackLines = [storyLine(['away', 400, 300]), storyLine(page({
    message: `Stay<meta http-equiv="refresh" content="0;url=${server}/refresh"><base href="${server}/base/">`
      + `<a href="next.html" id="relative">here</a>`,
    links: [['on', 2]],
  })), storyLine(page({
    // A style element (as an imported Twine passage may hold) would hide the game's buttons; a style attribute stays.
    message: `<META HTTP-EQUIV=Refresh CONTENT="0; URL=${server}/two">Two`
      + `<style>button, .links, nav { display: none !important; }</style>`
      + `<span id="red" style="color: rgb(200, 0, 0)"></span>`,
  }))];
  for (let n = 3; n <= 99; n++) loopbackLines.push(storyLine(page()));
  fs.writeFileSync(loopbackStory, Buffer.concat(loopbackLines));
  loopbackUrl = publishWarned('qor publish: warning: page 2: the message has a <style> element, which the game leaves '
    + "out (it could change the game's own buttons); style attributes still work\n",
  loopbackStory, path.join(work, 'loopback.html'));
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  loopback?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const desktop = { viewport: { width: 1280, height: 800 } };
const phone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

// A context that records every request and every console error; each test
// ends by checking that there were none but the file itself.
async function session(options) {
  const context = await browser.newContext(options);
  const requests = [];
  const errors = [];
  context.on('request', (r) => requests.push(r.url()));
  context.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  context.on('weberror', (e) => errors.push(String(e.error())));
  const p = await context.newPage();
  return {
    p,
    // Waits until another page of this browser sees what `p` stored: a reload
    // right after a store could otherwise start before the store reached the
    // browser (seen under load).
    async storedForOtherPages(fileUrl, key, value) {
      const probe = await context.newPage();
      await probe.goto(fileUrl);
      await probe.waitForFunction(([k, v]) => Object.keys(localStorage).some(
        (name) => name.startsWith(k) && localStorage.getItem(name) === v), [key, value]);
      await probe.close();
    },
    async done(fileUrl) {
      assert.deepEqual(requests.filter((u) => !u.startsWith('data:') && u.split('#')[0] !== fileUrl), []);
      assert.deepEqual(errors, []);
      await context.close();
    },
  };
}

const message = (p) => p.locator('.message').innerText();
const linkTexts = (p) => p.locator('.links a').allInnerTexts();
const hash = (p) => p.evaluate(() => location.hash);

async function start(p, url) {
  await p.goto(url);
  await p.locator('.title-screen .actions button').first().click();
  await p.locator('.message').waitFor();
}

async function noHorizontalScroll(p) {
  return p.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
}

// Every axe-core rule, best practices included.
async function violations(p) {
  if (!(await p.evaluate(() => 'axe' in window))) await p.evaluate(axeSource);
  const result = await p.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
}

async function seriousViolations(p) {
  await p.evaluate(axeSource);
  const result = await p.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
}

for (const [name, options] of [['desktop', desktop], ['phone', phone]]) {
  describe(`player file on a ${name}`, () => {
    test('the title screen starts page 1 with only its non-empty links and embedded images', async () => {
      const { p, done } = await session(options);
      await p.goto(featureUrl);
      assert.equal(await p.title(), '森の冒険');
      assert.equal(await p.locator('.title-screen h1').innerText(), '森の冒険');
      assert.equal(await p.getByRole('button', { name: 'つづきから' }).count(), 0);
      await start(p, featureUrl);
      assert.match(await message(p), /Start\s+one/);
      assert.deepEqual((await linkTexts(p)).sort(), ['', 'Go two', 'Nowhere', '逃げる']);
      assert.equal(await p.locator('.links li').count(), 4);
      for (const img of [p.locator('.links a img'), p.locator('.message img')]) {
        assert.match(await img.getAttribute('src'), /^data:image\/gif;base64,/);
        assert.deepEqual(await img.evaluate((i) => [i.complete, i.naturalWidth]), [true, 40]);
      }
      assert.equal(await p.locator('.countdown').isVisible(), false);
      await done(featureUrl);
    });

    test('links come in more than one order over 30 visits', async () => {
      const { p, done } = await session(options);
      await start(p, featureUrl);
      const orders = new Set();
      for (let i = 0; i < 30; i++) {
        await p.getByRole('button', { name: '最初から' }).click();
        orders.add((await p.locator('.links a').evaluateAll((as) => as.map((a) => a.getAttribute('href')))).join(' '));
      }
      assert.ok(orders.size > 1, `one order only: ${[...orders]}`);
      await done(featureUrl);
    });

    test('the countdown shows on the page, counts down, then the timer jumps and the close target ends the game', async () => {
      const { p, done } = await session(options);
      await start(p, featureUrl);
      await p.getByRole('link', { name: 'Go two' }).click();
      const countdown = p.locator('.countdown');
      assert.equal(await countdown.innerText(), '残り 3 秒');
      assert.equal(await countdown.getAttribute('role'), 'timer');
      await p.waitForFunction(() => document.querySelector('.countdown')?.textContent === '残り 2 秒');
      await p.waitForFunction(() => document.querySelector('.countdown')?.textContent === 'TimeOver!!', null, { timeout: 5000 });
      await p.waitForFunction(() => location.hash === '#p3', null, { timeout: 5000 });
      assert.equal(await message(p), 'Three');
      await p.waitForFunction(() => location.hash === '#end', null, { timeout: 6000 });
      assert.equal(await p.locator('.end-screen h1').innerText(), 'おわり');
      await p.getByRole('button', { name: '最初から' }).click();
      assert.equal(await hash(p), '#p1');
      await done(featureUrl);
    });

    test('a link to a page without content ends the game; keys 1-5 choose the shown links', async () => {
      const { p, done } = await session(options);
      await start(p, featureUrl);
      await p.getByRole('link', { name: 'Nowhere' }).click();
      assert.equal(await p.locator('.end-screen h1').innerText(), 'おわり');
      await p.getByRole('button', { name: '最初から' }).click();
      for (const key of ['1', '2', '3', '4']) {
        const target = await p.locator('.links a').nth(Number(key) - 1).getAttribute('href');
        await p.keyboard.press(key);
        assert.equal(await hash(p), target, `key ${key}`);
        await p.goBack();
        await p.locator('.links').waitFor();
      }
      await p.keyboard.press('5'); // page 1 shows four links: nothing happens
      assert.equal(await hash(p), '#p1');
      await done(featureUrl);
    });

    test('戻る, the browser back button and 最初から; a reload offers つづきから at the page left', async () => {
      const { p, done, storedForOtherPages } = await session(options);
      await start(p, featureUrl);
      await p.getByRole('link', { name: '逃げる' }).click();
      assert.equal(await hash(p), '#p4');
      await p.getByRole('button', { name: '戻る' }).click();
      await p.waitForFunction(() => location.hash === '#p1');
      assert.match(await message(p), /Start/);
      await p.getByRole('link', { name: '逃げる' }).click();
      await p.goBack();
      assert.equal(await hash(p), '#p1');
      await p.goForward();
      assert.equal(await hash(p), '#p4');
      // "</script>" in the message and the link text neither breaks nor runs anything.
      assert.equal(await message(p), 'Four');
      assert.equal(await p.title(), '森の冒険 - 4 ページ');
      assert.deepEqual(await linkTexts(p), ['home']);

      await storedForOtherPages(featureUrl, 'qor-player-progress:', '4');
      await p.reload();
      assert.equal(await p.locator('.title-screen h1').innerText(), '森の冒険');
      await p.getByRole('button', { name: 'つづきから' }).click();
      assert.equal(await hash(p), '#p4');
      assert.equal(await message(p), 'Four');
      await p.getByRole('link', { name: 'home' }).click();
      await p.getByRole('button', { name: '最初から' }).click();
      assert.equal(await hash(p), '#p1');
      await done(featureUrl);
    });

    test('戻る stands on every page but the first; the end screen offers 最初から once', async () => {
      const { p, done } = await session(options);
      await start(p, featureUrl);
      assert.equal(await p.getByRole('button', { name: '戻る' }).count(), 0);
      assert.equal(await p.getByRole('button', { name: '最初から' }).count(), 1);
      await p.getByRole('link', { name: '逃げる' }).click();
      assert.equal(await p.getByRole('button', { name: '戻る' }).count(), 1);
      await p.getByRole('button', { name: '最初から' }).click();
      await p.getByRole('link', { name: 'Nowhere' }).click();
      assert.equal(await p.locator('.end-screen h1').innerText(), 'おわり');
      assert.equal(await p.getByRole('button').count(), 1);
      assert.equal(await p.getByRole('button', { name: '最初から' }).count(), 1);
      await done(featureUrl);
    });

    test('the author\'s preview says a page is still to be written; players see おわり', async () => {
      const { p, done } = await session(options);
      await start(p, authorUrl);
      await p.getByRole('link', { name: 'Nowhere' }).click();
      assert.equal(await p.locator('.end-screen h1').innerText(), 'このページはまだありません');
      assert.equal(await p.getByRole('button', { name: '最初から' }).count(), 1);
      await p.getByRole('button', { name: '最初から' }).click();
      await p.getByRole('link', { name: 'Go two' }).click();
      // A timer to 100 closes the game for the author too.
      await p.waitForFunction(() => location.hash === '#p3', null, { timeout: 6000 });
      await p.waitForFunction(() => location.hash === '#end', null, { timeout: 6000 });
      assert.equal(await p.locator('.end-screen h1').innerText(), 'おわり');
      await done(authorUrl);
    });

    test('kept in slot order, the links stand as the author numbered them on every visit', async () => {
      const { p, done } = await session(options);
      await start(p, orderedUrl);
      for (let i = 0; i < 10; i++) {
        await p.getByRole('button', { name: '最初から' }).click();
        assert.deepEqual(await linkTexts(p), ['Go two', '', 'Nowhere', '逃げる']);
      }
      await done(orderedUrl);
    });

    test('a meta refresh, a base address or a style element in a message acts on nothing', async () => {
      const { p, done } = await session(options);
      await start(p, loopbackUrl);
      assert.equal(await message(p), 'Stayhere');
      await p.getByRole('link', { name: 'on' }).click();
      await p.waitForFunction(() => location.hash === '#p2');
      assert.equal(await message(p), 'Two');
      await p.waitForTimeout(1500);
      assert.equal(await hash(p), '#p2');
      assert.equal(await p.evaluate(() => document.querySelectorAll('main meta, main base, main style').length), 0);
      assert.equal(await p.getByRole('button', { name: 'Back' }).isVisible(), true);  // the story is in English
      assert.equal(await p.locator('#red').evaluate((s) => getComputedStyle(s).color), 'rgb(200, 0, 0)');
      await p.goBack();
      assert.equal(await p.locator('#relative').evaluate((a) => a.href.startsWith('file:')), true);
      assert.deepEqual(loopbackRequests, []);
      await done(loopbackUrl);
    });

    test('the demo story plays, fits 360 px and has no serious accessibility fault', async () => {
      const { p, done } = await session({ ...options, viewport: { width: 360, height: 740 } });
      await p.goto(demoUrl);
      assert.equal(await p.title(), '古い館の秘密');
      assert.ok(await noHorizontalScroll(p), 'title screen fits');
      assert.deepEqual(await seriousViolations(p), []);
      await start(p, demoUrl);
      const mansion = p.locator('.message img');
      await p.waitForFunction(() => document.querySelector('.message img')?.complete);
      assert.ok(await mansion.evaluate((i) => i.naturalWidth > 0 && i.src.startsWith('data:image/jpeg')));
      assert.ok(await noHorizontalScroll(p), 'page 1 fits');
      assert.ok(await p.evaluate(() => parseFloat(getComputedStyle(document.body).fontSize) >= 16));
      assert.deepEqual(await seriousViolations(p), []);
      await p.getByRole('link', { name: '重い扉を開ける' }).click();
      await p.locator('.links a img').first().waitFor();
      assert.ok(await p.locator('.links a img').evaluate((i) => i.src.startsWith('data:image/jpeg')));
      assert.ok(await noHorizontalScroll(p), 'page 2 fits');
      await done(demoUrl);
    });
  });
}

describe('player file for every player', () => {
  const focused = (p) => p.evaluate(() => [document.activeElement.tagName, document.activeElement.textContent]);

  test('from the keyboard alone: each screen\'s heading takes the focus and the window title names the screen', async () => {
    const { p, done } = await session(desktop);
    await p.goto(orderedUrl);
    await p.keyboard.press('Tab');
    assert.deepEqual(await focused(p), ['BUTTON', 'はじめる']);
    await p.keyboard.press('Enter');
    await p.waitForFunction(() => location.hash === '#p1');
    assert.deepEqual(await focused(p), ['H1', '1 ページ']);
    assert.equal(await p.title(), '森の冒険 - 1 ページ');
    await p.keyboard.press('Tab');
    assert.deepEqual(await focused(p), ['A', 'Go two']);
    await p.keyboard.press('Enter');
    await p.waitForFunction(() => location.hash === '#p2');
    assert.deepEqual(await focused(p), ['H1', '2 ページ']);
    assert.equal(await p.title(), '森の冒険 - 2 ページ');
    await p.keyboard.press('Tab');
    assert.deepEqual(await focused(p), ['A', 'Back']);
    await p.keyboard.press('Enter'); // page 2's link to page 1
    await p.waitForFunction(() => location.hash === '#p1');
    assert.deepEqual(await focused(p), ['H1', '1 ページ']);
    await p.keyboard.press('3'); // "Nowhere": a page without content ends the game
    await p.waitForFunction(() => location.hash === '#end');
    assert.deepEqual(await focused(p), ['H1', 'おわり']);
    assert.equal(await p.title(), '森の冒険 - おわり');
    await done(orderedUrl);
  });

  test('the countdown is announced at its start, at 10 and 5 seconds; a player may double it or turn it off', async () => {
    const { p, done } = await session(desktop);
    await p.clock.install();
    await p.goto(featureUrl);
    assert.equal(await p.getByRole('radio', { name: 'あり' }).isChecked(), true);
    // Kept in the build folder for a person to look at.
    const shots = path.join(path.dirname(path.dirname(qorBin)), 'screenshots');
    fs.mkdirSync(shots, { recursive: true });
    await p.screenshot({ path: path.join(shots, 'player-title-time-limit.png') });
    await p.evaluate(() => { location.hash = '#p5'; });
    await p.locator('.announcer').waitFor({ state: 'attached' });
    await p.evaluate(() => {
      window.heard = [document.querySelector('.announcer').textContent];
      window.shown = new Set();
      new MutationObserver(() => window.heard.push(document.querySelector('.announcer').textContent))
        .observe(document.querySelector('.announcer'), { childList: true, characterData: true, subtree: true });
      new MutationObserver(() => window.shown.add(document.querySelector('.countdown').textContent))
        .observe(document.querySelector('.countdown'), { childList: true, characterData: true, subtree: true });
    });
    await p.clock.runFor(12500);
    assert.deepEqual(await p.evaluate(() => window.heard), ['残り 12 秒', '残り 10 秒', '残り 5 秒', 'TimeOver!!']);
    assert.equal(await p.evaluate(() => window.shown.size), 12, 'the count shows every second');
    await p.clock.runFor(1000);
    assert.equal(await hash(p), '#p1');

    await p.evaluate(() => { location.hash = ''; });
    await p.getByRole('radio', { name: '時間を2倍' }).check();
    await p.evaluate(() => { location.hash = '#p5'; });
    assert.equal(await p.locator('.countdown').innerText(), '残り 24 秒');
    await new Promise((resolve) => setTimeout(resolve, 300));  // the storage, as above
    await p.reload();
    assert.equal(await p.getByRole('radio', { name: '時間を2倍' }).isChecked(), true, 'the choice is remembered');
    await p.getByRole('radio', { name: '時間制限なし' }).check();
    await p.evaluate(() => { location.hash = '#p5'; });
    await p.locator('.message').waitFor();
    assert.equal(await p.locator('.countdown').isVisible(), false);
    await p.clock.runFor(60000);
    assert.equal(await hash(p), '#p5');
    await done(featureUrl);
  });

  test('no accessibility fault on any screen, best practices included, in Japanese and in English', async () => {
    for (const url of [demoUrl, englishUrl]) {
      const { p, done } = await session(desktop);
      await p.goto(url);
      assert.deepEqual(await violations(p), [], `title screen of ${url}`);
      await start(p, url);
      assert.deepEqual(await violations(p), [], `page 1 of ${url}`);
      await p.evaluate(() => { location.hash = '#end'; });
      await p.locator('.end-screen').waitFor();
      assert.deepEqual(await violations(p), [], `end screen of ${url}`);
      await done(url);
    }
  });

  test('in English the game speaks English', async () => {
    const { p, done } = await session(desktop);
    await p.goto(englishUrl);
    assert.equal(await p.evaluate(() => document.documentElement.lang), 'en');
    assert.deepEqual(await p.locator('.actions button').allInnerTexts(), ['Start']);
    assert.equal(await p.getByRole('group', { name: 'Time limit' }).count(), 1);
    await p.getByRole('button', { name: 'Start' }).click();
    assert.equal(await p.title(), '森の冒険 - Page 1');
    await p.getByRole('link', { name: 'Go two' }).click();
    assert.equal(await p.locator('.countdown').innerText(), '3 seconds left');
    assert.deepEqual(await p.locator('.actions button').allInnerTexts(), ['Back', 'Start over']);
    await p.evaluate(() => { location.hash = '#end'; });
    assert.equal(await p.locator('.end-screen h1').innerText(), 'The End');
    await done(englishUrl);
  });
});
