// The page around the game (build/web/index.html): checks the browser, shows the loading
// progress, keeps the data folder in IndexedDB, turns the browser's back button into the
// game's back key, offers the photo as a download, and registers the service worker that
// keeps the game for offline play.
//
// A run started by scripts/web/run.mjs sets window.pelvanoRun before this script runs:
//   { args: [...], cwd, dirs: [...], files: [{path, base64}], links: [{path, target}] }
// the command line, the folder the game starts in, folders to make, files to place (the
// script, the data folder's contents) and links to make as they are on the host. The run's end is window.pelvanoDone = {status}.
(() => {
  "use strict";
  const run = window.pelvanoRun || null;
  const $ = (id) => document.getElementById(id);
  const kDataHome = "/data";  // the game's default data folder is $XDG_DATA_HOME/pelvano

  // A module whose one function ends in return_call: only a browser with tail calls takes it.
  const tailCalls = WebAssembly && WebAssembly.validate(new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 6, 1, 4, 0, 18, 0, 11]));
  if (!tailCalls) {
    $("loading").hidden = true;
    $("unsupported").hidden = false;
    window.pelvanoDone = { status: 3, unsupported: true };
    return;
  }

  const args = run ? run.args.slice() : [];
  const argValue = (name) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : null;
  };
  const dataDir = argValue("--data-dir") || kDataHome + "/pelvano";
  let saving = true;
  let started = false;

  function progress(done, total, text) {
    $("fill").style.width = (total > 0 ? Math.round((100 * done) / total) : 0) + "%";
    if (text) $("status").textContent = text;
  }

  // The data folder lives in IndexedDB: read before the game starts, written back after
  // every file the game writes there (the store's commits, the photo). One sync at a time;
  // writes during a sync are saved by the next one.
  let syncing = false, again = false;
  function save() {
    lockDecided.then(saveNow);
  }
  function saveNow() {
    if (!saving) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        const text = "web: the browser did not save the data folder (" + (err.message || err) + "); play goes on";
        console.warn(text);
        try { Module.ccall("pelvano_log_warning", null, ["string"], [text]); } catch (e) { /* the game has ended */ }
      }
      if (again) { again = false; saveNow(); }
    });
  }
  const savedAll = () => lockDecided.then(() => new Promise((resolve) => {
    if (!saving) return resolve();
    const wait = () => (syncing ? setTimeout(wait, 20) : Module.FS.syncfs(false, () => resolve()));
    wait();
  }));

  function offerPhoto(path) {
    let bytes;
    try { bytes = Module.FS.readFile(path); } catch (e) { return; }
    const link = $("save");
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
    link.hidden = false;
    clearTimeout(offerPhoto.timer);
    offerPhoto.timer = setTimeout(() => { link.hidden = true; }, 15000);
  }
  $("save").addEventListener("click", () => setTimeout(() => { $("save").hidden = true; }, 100));

  function setUpFiles() {
    const FS = Module.FS;
    Module.ENV.XDG_DATA_HOME = kDataHome;
    Module.ENV.PELVANO_ASSETS = "/pelvano/assets";
    Module.ENV.PELVANO_SCENES = "/pelvano/scenes";
    Module.ENV.SDL_VIDEODRIVER = "emscripten";
    const parentOf = (p) => p.slice(0, Math.max(1, p.lastIndexOf("/")));
    if (run) {
      Object.assign(Module.ENV, run.env || {});
      // Files first: one may stand where the data folder would go, as it does on the host.
      for (const f of run.files || []) {
        FS.mkdirTree(parentOf(f.path));
        FS.writeFile(f.path, Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0)));
      }
      for (const d of run.dirs || []) FS.mkdirTree(d);
      for (const l of run.links || []) {
        FS.mkdirTree(parentOf(l.path));
        FS.symlink(l.target, l.path);
      }
      for (const d of run.devices || []) {
        FS.mkdirTree(parentOf(d));
        try { FS.createDevice(parentOf(d), d.slice(d.lastIndexOf("/") + 1), () => 0); } catch (e) { /* one there */ }
      }
      if (run.cwd) { FS.mkdirTree(run.cwd); FS.chdir(run.cwd); }
    }
    try {
      FS.mkdirTree(dataDir);
      FS.mount(FS.filesystems.IDBFS, {}, dataDir);
    } catch (e) {
      saving = false;  // no folder there: the game says so when it starts
      return;
    }
    Module.addRunDependency("pelvano-data");
    FS.syncfs(true, (err) => {
      if (err) console.warn("web: cannot read the saved data folder (" + (err.message || err) + ")");
      // The run's data folder replaces what the browser kept.
      if (run) {
        for (const f of run.files || []) {
          if (!f.path.startsWith(dataDir + "/")) continue;
          FS.mkdirTree(parentOf(f.path));
          FS.writeFile(f.path, Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0)));
        }
      }
      Module.removeRunDependency("pelvano-data");
    });
  }

  window.Module = {
    canvas: $("canvas"),
    arguments: args,
    preRun: [setUpFiles],
    pelvanoTurns: run && run.measure ? [] : null,  // [start, milliseconds] of each turn, for bench/web.mjs
    // A run started by scripts/web/run.mjs hears what the game prints as it is printed.
    print: (text) => (window.pelvanoPrint ? window.pelvanoPrint(1, text) : console.log(text)),
    printErr: (text) => (window.pelvanoPrint ? window.pelvanoPrint(2, text) : console.error(text)),
    // The file packager reports "Downloading data... (DONE/TOTAL)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) progress(+m[1], +m[2], "Loading… " + Math.round(+m[2] / 1048576) + " MB");
      else if (text) $("status").textContent = text;
    },
    onRuntimeInitialized: () => {
      started = true;
      $("loading").hidden = true;
      $("canvas").focus();
      // Once the game runs, ask whether the build changed: a changed worker is a new build,
      // whose copy replaces the kept one for the next visit.
      if ("serviceWorker" in navigator && !(run && run.noServiceWorker)) {
        navigator.serviceWorker.ready.then((reg) => reg.update())
          .catch((e) => console.warn("web: cannot look for a new build (" + e.message + ")"));
      }
    },
    pelvanoFileWritten: (path) => {
      if (path === dataDir || path.startsWith(dataDir + "/")) save();
      if (/\/PelvanoScreenshot_\.png$/.test(path)) offerPhoto(path);
    },
    // The game has ended (quit, or a run's last frame): its data saved, the page says so.
    onExit: (status) => {
      savedAll().then(() => {
        window.pelvanoDone = { status };
        $("loading").hidden = true;
        if (!run) $("ended").hidden = false;
      });
    },
    onAbort: (what) => {
      window.pelvanoDone = { status: 1, aborted: String(what) };
      $("status").textContent = "The game stopped: " + what;
    },
  };
  window.addEventListener("error", (e) => {
    if (!started) $("status").textContent = "The game could not start: " + e.message;
  });
  $("again").addEventListener("click", () => location.reload());

  // The browser's back button is the game's back key: the page keeps an entry of its own on
  // top of the history, so going back never leaves the page while the game runs.
  history.pushState({ pelvano: true }, "");
  window.addEventListener("popstate", () => {
    history.pushState({ pelvano: true }, "");
    if (started) Module._pelvano_back();
  });

  if ("serviceWorker" in navigator && !(run && run.noServiceWorker)) {
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" })
      .catch((e) => console.warn("web: no offline copy (" + e.message + ")"));

  }

  function start() {
    const s = document.createElement("script");
    s.src = "pelvano.js";
    s.onerror = () => { $("status").textContent = "The game could not be loaded."; };
    document.body.appendChild(s);
  }

  // One tab saves: a second one on the same game plays without saving, so the two never
  // write over each other's coins. The game loads meanwhile; nothing is saved before it is known.
  let lockKnown;
  const lockDecided = new Promise((resolve) => { lockKnown = resolve; });
  if (navigator.locks) {
    navigator.locks.request("pelvano-data", { ifAvailable: true }, (lock) => {
      if (!lock) {
        saving = false;
        $("elsewhere").hidden = false;
        console.warn("web: the game is open in another tab; this one does not save");
      }
      lockKnown();
      return lock ? new Promise(() => {}) : undefined;  // held while the page lives
    });
  } else {
    lockKnown();
  }
  start();
})();
