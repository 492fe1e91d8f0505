// The page around the game (placed before the compiled code): the command line from the
// address, the data directory on IndexedDB, sound after the first gesture, page visibility as
// background and foreground, and the title that tells a headless browser that a ?script= run
// has ended.
(function () {
  const params = new URLSearchParams(location.search);
  const note = document.getElementById('note');
  Module.canvas = document.getElementById('canvas');
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  // ?script=FILE: a file served beside the page (a relative name, no '..'), run as --script.
  const script = params.get('script');
  const scriptOk = script !== null && /^[A-Za-z0-9_.-]+(\/[A-Za-z0-9_.-]+)*$/.test(script) &&
      !script.split('/').includes('..');
  const args = ['--res', '/res', '--data-dir', '/data', '--zoom', '1'];
  if (scriptOk) args.push('--script', '/script.txt');
  if (/^[0-9]{1,10}$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));
  Module.arguments = args;

  function scriptFailed(message) {
    document.title = 'ka2048: script failed: ' + message;
  }

  // Pushed, not assigned: the resource package has already queued its own loader here.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The settings store lives in /data, kept in IndexedDB; main waits until it is loaded.
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('ka-data');
    FS.syncfs(true, function (err) {
      if (err) console.warn('ka2048: the stored files could not be loaded:', err);
      removeRunDependency('ka-data');
    });
    if (script === null) return;
    if (!scriptOk) {
      scriptFailed('0: the script must be a file beside the page: ' + script);
      return;
    }
    addRunDependency('ka-script');
    fetch(script).then(function (reply) {
      if (!reply.ok) throw new Error('HTTP status ' + reply.status);
      return reply.text();
    }).then(function (text) {
      FS.writeFile('/script.txt', text);
      removeRunDependency('ka-script');
    }).catch(function (err) {
      scriptFailed('0: cannot load ' + script + ': ' + err.message);
    });
  });

  // Copies /data to IndexedDB; a call during a copy makes one more copy after it. `done` runs
  // once a copy that began after the call has finished.
  let syncing = false, again = false, waiting = [];
  Module.kaSyncFiles = function (done) {
    if (done) waiting.push(done);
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
    note.style.display = 'none';
    Module.kaFirstFrameAt = performance.now();
    console.log('ka2048: first frame ' + Module.kaFirstFrameAt.toFixed(0) + ' ms after the page started loading');
  };
  Module.kaStopped = function () {
    note.textContent = 'The game has ended. Reload the page to play again.';
    note.style.display = '';
  };

  // Browsers keep sound off until the player touches or types.
  function resumeSound() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, { capture: true });
  });

  function hidden() { if (Module.calledRun && Module._kaPageHidden) Module._kaPageHidden(); }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) hidden();
    else if (Module.calledRun && Module._kaPageShown) Module._kaPageShown();
  });
  window.addEventListener('pagehide', hidden);
})();
