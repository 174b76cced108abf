(() => {
  'use strict';
  const story = JSON.parse(document.getElementById('story').textContent);
  const game = document.getElementById('game');
  const progressKey = 'qor-player-progress:' + story.id;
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
  // player to another address) and a base element (it moves every address)
  // act on the whole page wherever they stand, so they are left out.
  function authorHtml(html) {
    const template = document.createElement('template');
    template.innerHTML = html;
    for (const node of template.content.querySelectorAll('meta, base')) node.remove();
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

  function savedPage() {
    try {
      const number = Number(localStorage.getItem(progressKey));
      return pageOf(number) ? number : 0;
    } catch (e) {
      return 0;
    }
  }

  function savePage(number) {
    try {
      localStorage.setItem(progressKey, String(number));
    } catch (e) { /* private mode: play on without progress */ }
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
  function go(hash) {
    if (location.hash === hash) render();
    else location.hash = hash;
  }

  function restart() {
    forgetProgress();
    go('#p1');
  }

  function show(className, ...children) {
    clearTimeout(pendingTimer);
    shownLinks = [];
    const screen = element('section', 'screen ' + className);
    screen.append(...children);
    game.replaceChildren(screen);
    window.scrollTo(0, 0);
  }

  function showTitle() {
    const heading = element('h1', 'title', document.title || 'ゲーム');
    const actions = element('p', 'actions');
    actions.append(button('はじめる', restart));
    const saved = savedPage();
    if (saved) actions.append(button('つづきから', () => go('#p' + saved)));
    show('title-screen', heading, actions);
  }

  function showEnd(heading) {
    forgetProgress();
    const actions = element('p', 'actions');
    actions.append(button('最初から', restart));
    show('end-screen', element('h1', 'title', heading), actions);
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

  function countdownText(seconds) {
    return '残り ' + seconds + ' 秒';
  }

  function startCountdown(page, status) {
    let left = page.timer;
    status.textContent = countdownText(left);
    const tick = () => {
      left -= 1;
      if (left > 0) {
        status.textContent = countdownText(left);
        pendingTimer = setTimeout(tick, 1000);
        return;
      }
      status.textContent = 'TimeOver!!';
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
    const status = element('p', 'countdown');
    status.setAttribute('aria-live', 'polite');
    const footer = element('p', 'actions');
    // On the first page there is nothing of the game to go back to.
    if (number !== 1) footer.append(button('戻る', () => history.back()));
    footer.append(button('最初から', restart));
    show('page-screen', message, element('hr'), status, footer);
    const links = story.keepLinkOrder ? page.links.filter((link) => link[0] !== '') : shuffled(page.links);
    status.before(linkList(links));
    if (page.timer > 0) startCountdown(page, status);
    else status.hidden = true;
  }

  function render() {
    const match = /^#p([0-9]+)$/.exec(location.hash);
    if (location.hash === '#end') showEnd('おわり');
    else if (location.hash === '#missing') showEnd(story.forAuthor ? 'このページはまだありません' : 'おわり');
    else if (!match) showTitle();
    else if (pageOf(Number(match[1]))) showPage(Number(match[1]));
    else showEnd('おわり');
  }

  document.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.repeat) return;
    const index = '12345'.indexOf(event.key);
    if (event.key.length === 1 && index >= 0 && index < shownLinks.length) {
      event.preventDefault();
      shownLinks[index].click();
    }
  });
  window.addEventListener('hashchange', render);

  // Opening the file always starts at the title screen, which offers to continue.
  if (location.hash) {
    try {
      history.replaceState(null, '', location.href.split('#')[0]);
    } catch (e) { /* the title screen shows all the same */ }
  }
  showTitle();
})();
