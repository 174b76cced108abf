(() => {
  'use strict';
  const story = JSON.parse(document.getElementById('story').textContent);
  const game = document.getElementById('game');
  const progressKey = 'qor-player-progress:' + story.id;
  const timingKey = 'qor-player-timing:' + story.id;
  const storyTitle = document.title;
  const texts = {
    ja: {
      game: 'ゲーム', start: 'はじめる', resume: 'つづきから', back: '戻る', restart: '最初から', end: 'おわり',
      missing: 'このページはまだありません', page: (n) => n + ' ページ', left: (n) => '残り ' + n + ' 秒',
      over: 'TimeOver!!', timing: '時間制限', normal: 'あり', double: '時間を2倍', none: '時間制限なし',
    },
    en: {
      game: 'Game', start: 'Start', resume: 'Continue', back: 'Back', restart: 'Start over', end: 'The End',
      missing: 'This page is not written yet', page: (n) => 'Page ' + n,
      left: (n) => (n === 1 ? '1 second left' : n + ' seconds left'),
      over: 'Time over!!', timing: 'Time limit', normal: 'On', double: 'Double time', none: 'No time limit',
    },
  };
  const text = texts[story.lang] || texts.ja;
  const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
  let pendingTimer = 0;
  let shownLinks = [];

  document.documentElement.style.setProperty('--story-width', story.width + 'px');
  document.documentElement.style.setProperty('--story-height', story.height + 'px');

  function pageOf(number) {
    return has(story.pages, String(number)) ? story.pages[String(number)] : null;
  }

  // "door" for "pics/door.jpg": a name for an image the author gave no text.
  function imageName(source) {
    return source.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '');
  }

  // The author's HTML, parsed inert so that no image loads before it points
  // at the copy embedded in this file. A meta element (a refresh sends the
  // player to another address), a base element (it moves every address) and
  // a style element (it could hide the game's own buttons) act on the whole
  // page wherever they stand, so they are left out.
  function authorHtml(html) {
    const template = document.createElement('template');
    template.innerHTML = html;
    for (const node of template.content.querySelectorAll('meta, base, style')) node.remove();
    for (const image of template.content.querySelectorAll('img')) {
      const source = image.getAttribute('src');
      if (source === null) continue;
      if (has(story.images, source)) image.setAttribute('src', story.imageData[story.images[source]]);
      if (!image.hasAttribute('alt')) image.setAttribute('alt', imageName(source));
    }
    return template.content;
  }

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function button(text, onClick) {
    const node = element('button', '', text);
    node.type = 'button';
    node.addEventListener('click', onClick);
    return node;
  }

  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }

  function store(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch (e) { /* private mode: play on without remembering */ }
  }

  function savedPage() {
    const number = Number(stored(progressKey));
    return pageOf(number) ? number : 0;
  }

  function savePage(number) {
    store(progressKey, String(number));
  }

  // How timed pages play: 'normal', 'double' (twice the seconds) or 'none'
  // (no countdown), chosen on the title screen for players who need more time.
  function timing() {
    const chosen = stored(timingKey);
    return chosen === 'double' || chosen === 'none' ? chosen : 'normal';
  }

  function forgetProgress() {
    try {
      localStorage.removeItem(progressKey);
    } catch (e) { /* nothing saved */ }
  }

  // A page without content ends the game; in the author's preview a link to
  // one says that the page is still to be written.
  function hashOf(target) {
    if (pageOf(target)) return '#p' + target;
    return story.forAuthor ? '#missing' : '#end';
  }

  // The timer's target 100 closes the game.
  function timerHashOf(target) {
    return target === 100 ? '#end' : hashOf(target);
  }

  // Every page shown is a history entry; showing the page already shown
  // again shuffles its links and restarts its timer, as a reload would.
  // The screen is drawn at once, not when the browser reports the new
  // address; the report of an address already drawn is then ignored.
  function go(hash) {
    if (location.hash !== hash) location.hash = hash;
    render();
  }

  function restart() {
    forgetProgress();
    go('#p1');
  }

  // Each screen starts with its heading, which takes the focus when the
  // screen changes, so that a screen reader reads the new screen and Tab
  // starts from its top; the window's title names the story and the screen.
  let firstScreen = true;
  function show(className, heading, screenName, ...children) {
    clearTimeout(pendingTimer);
    shownLinks = [];
    const screen = element('section', 'screen ' + className);
    heading.tabIndex = -1;
    screen.append(heading, ...children);
    game.replaceChildren(screen);
    document.title = screenName ? (storyTitle || text.game) + ' - ' + screenName : storyTitle || text.game;
    window.scrollTo(0, 0);
    if (!firstScreen) heading.focus({ preventScroll: true });
    firstScreen = false;
  }

  function timingChoice() {
    const group = element('fieldset', 'timing');
    group.append(element('legend', '', text.timing));
    for (const value of ['normal', 'double', 'none']) {
      const label = element('label');
      const radio = element('input');
      radio.type = 'radio';
      radio.name = 'timing';
      radio.value = value;
      radio.checked = timing() === value;
      radio.addEventListener('change', () => store(timingKey, value));
      label.append(radio, ' ' + text[value]);
      group.append(label);
    }
    return group;
  }

  function showTitle() {
    const heading = element('h1', 'title', storyTitle || text.game);
    const actions = element('p', 'actions');
    actions.append(button(text.start, restart));
    const saved = savedPage();
    if (saved) actions.append(button(text.resume, () => go('#p' + saved)));
    const timed = Object.values(story.pages).some((page) => page.timer > 0);
    if (timed) show('title-screen', heading, '', actions, timingChoice());
    else show('title-screen', heading, '', actions);
  }

  function showEnd(heading) {
    forgetProgress();
    const actions = element('p', 'actions');
    actions.append(button(text.restart, restart));
    show('end-screen', element('h1', 'title', heading), heading, actions);
  }

  // Ten swaps of two random slots, empty slots included, as the classic pages shuffle.
  function shuffled(links) {
    const order = links.slice();
    for (let i = 0; i < 10; i++) {
      const r1 = Math.floor(Math.random() * 5);
      const r2 = Math.floor(Math.random() * 5);
      [order[r1], order[r2]] = [order[r2], order[r1]];
    }
    return order.filter((link) => link[0] !== '');
  }

  function linkList(links) {
    const vertical = story.style === 0;
    const list = element(vertical ? 'ul' : 'p', 'links style-' + story.style);
    links.forEach(([html, target], i) => {
      const anchor = element('a');
      anchor.href = hashOf(target);
      anchor.append(authorHtml(html));
      anchor.addEventListener('click', (event) => {
        event.preventDefault();
        go(hashOf(target));
      });
      shownLinks.push(anchor);
      if (vertical) {
        const item = element('li');
        item.append(anchor);
        list.append(item);
        return;
      }
      if (i > 0) list.append(story.style === 2 ? '　|　' : '　');
      list.append(anchor);
    });
    return list;
  }

  // The countdown shows every second; a screen reader hears it at its
  // start, at 10 and 5 seconds and when time is over, not every second.
  function startCountdown(page, status, announcer) {
    let left = timing() === 'double' ? page.timer * 2 : page.timer;
    status.textContent = text.left(left);
    announcer.textContent = text.left(left);
    const tick = () => {
      left -= 1;
      if (left > 0) {
        status.textContent = text.left(left);
        if (left === 10 || left === 5) announcer.textContent = text.left(left);
        pendingTimer = setTimeout(tick, 1000);
        return;
      }
      status.textContent = text.over;
      announcer.textContent = text.over;
      status.classList.add('over');
      pendingTimer = setTimeout(() => go(timerHashOf(page.timerTarget)), 1000);
    };
    pendingTimer = setTimeout(tick, 1000);
  }

  function showPage(number) {
    const page = pageOf(number);
    savePage(number);
    const message = element('div', 'message');
    // The message comes in stored form, where "::" stands for a line break.
    message.append(authorHtml(page.message.split('::').join('<BR>')));
    // role "timer" keeps the visible count quiet; the announcer speaks.
    const status = element('p', 'countdown');
    status.setAttribute('role', 'timer');
    const announcer = element('p', 'announcer');
    announcer.setAttribute('aria-live', 'polite');
    const footer = element('p', 'actions');
    // On the first page there is nothing of the game to go back to.
    if (number !== 1) footer.append(button(text.back, () => history.back()));
    footer.append(button(text.restart, restart));
    const name = text.page(number);
    show('page-screen', element('h1', 'page-heading', name), name, message, element('hr'), status, announcer, footer);
    const links = story.keepLinkOrder ? page.links.filter((link) => link[0] !== '') : shuffled(page.links);
    status.before(linkList(links));
    if (page.timer > 0 && timing() !== 'none') startCountdown(page, status, announcer);
    else status.hidden = true;
  }

  let renderedHash = null;
  function render() {
    renderedHash = location.hash;
    const match = /^#p([0-9]+)$/.exec(location.hash);
    if (location.hash === '#end') showEnd(text.end);
    else if (location.hash === '#missing') showEnd(story.forAuthor ? text.missing : text.end);
    else if (!match) showTitle();
    else if (pageOf(Number(match[1]))) showPage(Number(match[1]));
    else showEnd(text.end);
  }

  document.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.repeat) return;
    const index = '12345'.indexOf(event.key);
    if (event.key.length === 1 && index >= 0 && index < shownLinks.length) {
      event.preventDefault();
      shownLinks[index].click();
    }
  });
  window.addEventListener('hashchange', () => {
    if (location.hash !== renderedHash) render();
  });

  // Opening the file always starts at the title screen, which offers to continue.
  if (location.hash) {
    try {
      history.replaceState(null, '', location.href.split('#')[0]);
    } catch (e) { /* the title screen shows all the same */ }
  }
  render();
})();
