// The page around the game (placed before the compiled code): the command line from the
// address, the data directory on IndexedDB (one tab at a time), sound after the first
// gesture, page visibility as background and foreground, the page's own words in the game's
// language, and the title that tells a headless browser that a ?script= run has ended.
(function () {
  const params = new URLSearchParams(location.search);
  const note = document.getElementById('note');
  const canvas = document.getElementById('canvas');
  Module.canvas = canvas;

  // The page's own words, in the language the game last showed its texts in (kept in
  // localStorage, so a page that has not started the game yet speaks it too).
  const WORDS = {
    en: { otherTab: 'The game is open in another tab',
          thanks: 'Thanks for playing — tap to play again', canvas: 'Ka2048, a card puzzle' },
    pt: { otherTab: 'O jogo está aberto em outra aba',
          thanks: 'Obrigado por jogar — toque para jogar de novo', canvas: 'Ka2048, um quebra-cabeça de cartas' },
    es: { otherTab: 'El juego está abierto en otra pestaña',
          thanks: 'Gracias por jugar — toca para volver a jugar', canvas: 'Ka2048, un rompecabezas de cartas' },
  };
  const LANGUAGE_KEY = 'ka2048.language';
  function storedLanguage() {
    try {
      return localStorage.getItem(LANGUAGE_KEY);
    } catch (e) {
      return null;  // storage turned off
    }
  }
  let language = storedLanguage() || (navigator.language || 'en').slice(0, 2).toLowerCase();
  if (!WORDS[language]) language = 'en';
  function words() { return WORDS[language]; }
  function applyLanguage() {
    document.documentElement.lang = language;
    canvas.setAttribute('aria-label', words().canvas);
  }
  applyLanguage();
  Module.kaTextLanguage = function (code) {
    language = WORDS[code] ? code : 'en';
    try {
      localStorage.setItem(LANGUAGE_KEY, language);
    } catch (e) {
      // The page then follows the browser's language until the game starts.
    }
    applyLanguage();
  };

  // The page-sized note: a word while another tab plays, the goodbye.
  function showNote(text) {
    note.textContent = text;
    note.hidden = false;
  }
  function hideNote() {
    note.hidden = true;
  }
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  // The code the page's head began compiling while this script loaded. A server that does not
  // send it as application/wasm fails that: then it is fetched whole and compiled here.
  if (Module.kaCode) {
    Module.instantiateWasm = function (imports, receive) {
      Module.kaCode.catch(function (err) {
        console.warn('ka2048: the code could not be compiled as it arrived (' + err + '); compiling it whole');
        return fetch('index.wasm', { credentials: 'same-origin' }).then(function (reply) {
          if (!reply.ok) throw new Error('HTTP status ' + reply.status);
          return reply.arrayBuffer();
        }).then(function (bytes) { return WebAssembly.compile(bytes); });
      }).then(function (code) {
        return WebAssembly.instantiate(code, imports).then(function (instance) { receive(instance, code); });
      }).catch(function (err) {
        console.warn('ka2048: the code could not be started:', err);
        abort(err);
      });
      return {};
    };
  }

  // ?script=FILE: a file served beside the page (a relative name, no '..'), run as --script.
  const script = params.get('script');
  const scriptOk = script !== null && /^[A-Za-z0-9_.-]+(\/[A-Za-z0-9_.-]+)*$/.test(script) &&
      !script.split('/').includes('..');
  const args = ['--res', '/res', '--data-dir', '/data', '--zoom', '1'];
  // The layout follows the shape of the canvas (the page inside the safe areas) as the game
  // starts, by the desktop's rule: narrower than 0.52 wide per unit of height is the tall
  // layout. A tall frame takes that shape, 750 wide (rounded up in height, so its own shape is
  // tall too), and fills the screen without bars; shapes taller than 9:21 get bars above and
  // below rather than a stretched picture. Any other shape keeps the normal 750 x 1334 frame.
  // A later rotation or resize letterboxes the frame, as a desktop window's does.
  const box = canvas.getBoundingClientRect();
  if (box.width > 0 && box.height > 0 && box.width / box.height < 0.52) {
    const height = Math.ceil(750 * Math.min(box.height / box.width, 21 / 9));
    args.push('--frame-size', '750x' + height);
  }
  if (scriptOk) args.push('--script', '/script.txt');
  if (/^[0-9]{1,10}$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));
  Module.arguments = args;

  function scriptFailed(message) {
    document.title = 'ka2048: script failed: ' + message;
  }

  // What main waits for: the stored files loaded from IndexedDB, and a ?script= file. The lock
  // and the database are asked for at once (preInit), while the code is still being compiled;
  // the files are written into the page's file system only once the code's memory is there
  // (preRun, which waits for it).
  let lockHeld = false, databaseOpen = false, running = false;
  function load() {
    if (!lockHeld || !databaseOpen || !running) return;
    FS.syncfs(true, function (err) {
      if (err) console.warn('ka2048: the stored files could not be loaded:', err);
      // The database IDBFS loaded them from stays open for the store's own writes.
      storeDb = IDBFS.dbs['/data'] || null;
      removeRunDependency('ka-data');
    });
  }
  function locked() {
    lockHeld = true;
    // IDBFS keeps the database it opens for the mount point; syncfs then finds it open (an
    // error is syncfs's to report).
    IDBFS.getDB('/data', function () {
      databaseOpen = true;
      load();
    });
  }
  let scriptAsked = false, scriptText = null;
  Module.preInit = Module.preInit || [];
  Module.preInit.push(function () {
    // One tab plays at a time: the others would write the same store, and the last writer
    // would silently undo the other's moves. A second tab says so and waits; when the first
    // goes, the lock passes to it, and it loads the store as it is then and starts.
    if (!navigator.locks) {
      locked();
    } else {
      const holdWhileOpen = function () { return new Promise(function () {}); };
      navigator.locks.request(DATA_LOCK, { ifAvailable: true }, function (lock) {
        if (lock) {
          locked();
          return holdWhileOpen();
        }
        console.log('ka2048: the game is open in another tab; waiting for it to close');
        showNote(words().otherTab);
        navigator.locks.request(DATA_LOCK, function () {
          hideNote();
          locked();
          return holdWhileOpen();
        });
        return undefined;
      });
    }
    if (script === null) return;
    if (!scriptOk) {
      scriptFailed('0: the script must be a file beside the page: ' + script);
      return;
    }
    scriptAsked = true;
    fetch(script).then(function (reply) {
      if (!reply.ok) throw new Error('HTTP status ' + reply.status);
      return reply.text();
    }).then(function (text) {
      scriptText = text;
      writeScript();
    }).catch(function (err) {
      scriptFailed('0: cannot load ' + script + ': ' + err.message);
    });
  });
  function writeScript() {
    if (scriptText === null || !running) return;
    FS.writeFile('/script.txt', scriptText);
    scriptText = null;
    removeRunDependency('ka-script');
  }
  // Pushed, not assigned: the resource package has already queued its own loader here. The
  // dependencies main waits for are added here: one added before preRun would hold it back.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The settings store lives in /data, kept in IndexedDB.
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('ka-data');
    if (scriptAsked) addRunDependency('ka-script');
    running = true;
    load();
    writeScript();
  });

  // The store file's bytes go to IndexedDB after each commit, in IDBFS's own layout (one
  // entry per path: timestamp, mode, contents) so the next load finds them. One put in one
  // transaction, with no read first: FS.syncfs reads the whole database before it writes,
  // which a page being closed does not wait for. Every writer reads the file when it makes its
  // transaction, and IndexedDB runs them in that order, so a later copy never holds older bytes.
  const STORE_FILE = '/data/settings.db';
  const DATA_LOCK = 'ka2048-data';
  // A copy starts at most this long after a commit; the commits meanwhile ride along.
  const STORE_COPY_DELAY_MS = 200;
  let storeDb = null, storeCopyTimer = 0;
  function putStore() {
    if (storeCopyTimer) clearTimeout(storeCopyTimer);
    storeCopyTimer = 0;
    if (storeDb === null) return;
    let stat, contents;
    try {
      stat = FS.stat(STORE_FILE);
      contents = FS.readFile(STORE_FILE);
    } catch (e) {
      return;  // no store yet
    }
    try {
      const tx = storeDb.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      tx.objectStore(IDBFS.DB_STORE_NAME).put({ timestamp: stat.mtime, mode: stat.mode, contents: contents },
                                               STORE_FILE);
      tx.onerror = function () { console.warn('ka2048: saving to the browser storage failed:', tx.error); };
      if (tx.commit) tx.commit();
    } catch (e) {
      console.warn('ka2048: saving to the browser storage failed:', e);
    }
  }
  Module.kaStoreCommitted = function () {
    if (!storeCopyTimer) storeCopyTimer = setTimeout(putStore, STORE_COPY_DELAY_MS);
  };

  // Copies /data to IndexedDB; a call during a copy makes one more copy after it. `done` runs
  // once a copy that began after the call has finished.
  let syncing = false, again = false, waiting = [];
  // While the page is being hidden a copy waits for the store's own put: FS.syncfs starts with
  // a read, and a write queued behind a read is lost when the document goes meanwhile.
  let hiding = false, syncOwed = false;
  Module.kaSyncFiles = function (done) {
    if (done) waiting.push(done);
    if (hiding) { syncOwed = true; return; }
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('ka2048: saving to the browser storage failed:', err);
      syncing = false;
      if (again) { again = false; Module.kaSyncFiles(null); return; }
      const callbacks = waiting;
      waiting = [];
      callbacks.forEach(function (callback) { callback(err); });
    });
  };

  // At once, not after the copy to IndexedDB: under a headless browser's virtual time the
  // budget can run out while the copy is pending. Who reloads waits with kaSyncFiles(done).
  Module.kaScriptEnded = function (error) {
    if (error) scriptFailed(error.replace(/^script:/, ''));
    else document.title = 'ka2048: script done';
  };
  // Until the first frame a timer keeps ticking. A headless browser's virtual time jumps to its
  // end when no timer is pending, and loading the code and the stored files sets none.
  const keepAwake = setInterval(function () {}, 16);
  Module.kaFirstFrame = function () {
    clearInterval(keepAwake);
    const waiting = document.getElementById('waiting');
    if (waiting) waiting.remove();
    document.querySelector('main').removeAttribute('aria-busy');
    Module.kaFirstFrameAt = performance.now();
    registerWorker();
    console.log('ka2048: first frame ' + Module.kaFirstFrameAt.toFixed(0) + ' ms after the page started loading');
  };
  // The game has ended (the player left it): its store is kept, and the whole page says
  // goodbye; a tap, a click or a key starts a fresh page.
  Module.kaStopped = function () {
    putStore();
    showNote(words().thanks);
    note.setAttribute('role', 'button');
    note.tabIndex = 0;
    const again = function () { location.assign(location.pathname); };
    note.addEventListener('click', again);
    note.addEventListener('keydown', function (event) {
      if (event.key === 'Enter' || event.key === ' ') again();
    });
    note.focus();
  };

  // The service worker keeps the page playable offline (web/sw.js). Browsers allow one only in
  // a secure context: HTTPS, or the page reached as localhost. It is registered after the first
  // frame (or after a while, for a tab that waits for another): its first install fetches and
  // checks every file of the page again, which would compete with the start for the phone.
  let workerAsked = false;
  function registerWorker() {
    if (workerAsked || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    workerAsked = true;
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.warn('ka2048: no offline play:', err);
    });
  }
  setTimeout(registerWorker, 10000);

  // Browsers keep sound off until the player touches or types.
  function resumeSound() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, { capture: true });
  });

  // While nothing moves the game's loop asks for no frames; input, a change of the window and
  // the timer for its next timed callback wake it.
  let wakeTimer = 0;
  function wake() {
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = 0;
    if (Module.calledRun && Module._kaWake) Module._kaWake();
  }
  Module.kaIdle = function (seconds) {
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = setTimeout(wake, Math.ceil(seconds * 1000));
  };
  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'mousedown', 'mousemove', 'mouseup',
   'touchstart', 'touchmove', 'touchend', 'touchcancel', 'keydown', 'keyup', 'wheel', 'resize',
   'focus', 'blur', 'visibilitychange', 'pageshow'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });

  // Hidden (another tab, a closed tab, a locked phone, a reload): the game stores itself and
  // the store goes to IndexedDB before the page can go.
  function hidden() {
    if (!Module.calledRun || !Module._kaPageHidden) return;
    hiding = true;
    try {
      Module._kaPageHidden();
    } finally {
      hiding = false;
    }
    putStore();
    if (syncOwed) {
      syncOwed = false;
      Module.kaSyncFiles(null);
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) hidden();
    else if (Module.calledRun && Module._kaPageShown) Module._kaPageShown();
  });
  window.addEventListener('pagehide', hidden);
})();
