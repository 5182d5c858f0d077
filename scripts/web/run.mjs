// node run.mjs PAGE_DIR PELVANO_ARGS...: runs the game in the page of PAGE_DIR (build/web),
// in headless Chromium, with the desktop game's command line, and exits with its status.
// What the run reads is put into the page's file system at the same paths first (the
// script, the data folder's files, the folder it starts in), and what it writes is brought
// back after (the data folder, the script's screenshots, a --log file), so a script or test
// written for the desktop binary runs unchanged. What the game prints goes to stdout and
// stderr as it is printed. PELVANO_WEB_DEVICE=phone runs it on an emulated phone.
import { existsSync, lstatSync, mkdirSync, readdirSync, readFileSync, readlinkSync, rmSync, statSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { kPhone, launch } from "./browser.mjs";
import { serve } from "./serve.mjs";

// The words of a script line as the game reads them: blanks between, "..." with \" and \\,
// # to the end of the line outside quotes.
function words(line) {
  const out = [];
  let i = 0;
  while (i < line.length) {
    const c = line[i];
    if (c === " " || c === "\t" || c === "\r") { ++i; continue; }
    if (c === "#") break;
    let w = "";
    if (c === '"') {
      for (++i; i < line.length && line[i] !== '"'; ++i) w += line[i] === "\\" && i + 1 < line.length ? line[++i] : line[i];
      ++i;
    } else {
      while (i < line.length && !" \t\r".includes(line[i])) w += line[i++];
    }
    out.push(w);
  }
  return out;
}

// Every file and link under DIR (paths relative to it), on the host.
function hostFiles(dir, base = "") {
  let out = [];
  for (const e of readdirSync(join(dir, base), { withFileTypes: true })) {
    const rel = base ? base + "/" + e.name : e.name;
    if (e.isDirectory()) out = out.concat(hostFiles(dir, rel));
    else if (e.isFile() || e.isSymbolicLink()) out.push(rel);
  }
  return out;
}

function defaultDataDir() {
  if (process.env.XDG_DATA_HOME) return join(process.env.XDG_DATA_HOME, "pelvano");
  return join(process.env.HOME || "/", ".local/share/pelvano");
}

// What the page needs for a run of ARGS started in CWD: { config (window.pelvanoRun), dataDir,
// outputs (files the run may write, to bring back) }.
// With HOSTDATA false the run keeps the page's own data folder (what the browser stored).
export function prepareRun(args, cwd = process.cwd(), hostData = true, measure = false) {
  const value = (name) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : null;
  };
  const files = [], dirs = [cwd], devices = [], links = [], env = {};
  const put = (path) => files.push({ path, base64: readFileSync(path).toString("base64") });
  // A link stays a link in the page, and the file it leads to comes along, so the game's
  // rules about links (none out of the folder) meet the same tree as on the host.
  const putLink = (path) => {
    const target = readlinkSync(path);
    links.push({ path, target });
    const real = resolve(dirname(path), target);
    if (existsSync(real) && statSync(real).isFile()) put(real);
  };
  const putTree = (dir) => {
    if (!existsSync(dir) || !statSync(dir).isDirectory()) return;
    for (const f of hostFiles(dir)) {
      const path = join(dir, f);
      if (lstatSync(path).isSymbolicLink()) putLink(path);
      else put(path);
    }
  };
  // A path the run names as it is here: a regular file copied, a folder made, anything else
  // (a device) a device that reads zeros; under a file that stands where a folder should,
  // that file.
  const mirror = (path) => {
    if (existsSync(path)) {
      const st = statSync(path);
      if (st.isFile()) put(path);
      else if (st.isDirectory()) dirs.push(path);
      else devices.push(path);
      return;
    }
    for (let up = dirname(path); up !== dirname(up); up = dirname(up)) {
      if (!existsSync(up)) continue;
      if (statSync(up).isFile()) put(up);
      break;
    }
  };

  // The data folder: the one named, else the desktop's default, under the same path.
  const dataArg = value("--data-dir");
  const dataDir = hostData ? resolve(cwd, dataArg || defaultDataDir()) : "/data/pelvano";
  const pageArgs = args.slice();
  if (hostData && !dataArg) pageArgs.push("--data-dir", dataDir);
  if (hostData && existsSync(dataDir) && statSync(dataDir).isDirectory()) putTree(dataDir);
  else if (hostData) mirror(dataDir);
  // Scenes and assets from elsewhere, as the desktop game finds them.
  const checked = value("--check-scenes");
  if (checked && !checked.startsWith("--")) putTree(resolve(cwd, checked));
  for (const name of ["PELVANO_SCENES", "PELVANO_ASSETS"]) {
    if (!process.env[name]) continue;
    env[name] = resolve(cwd, process.env[name]);
    putTree(env[name]);
  }

  // The script, and the folders its screenshots go into where they exist here.
  const outputs = [];
  const script = value("--script");
  if (script) {
    const path = resolve(cwd, script);
    mirror(path);
    if (existsSync(path) && statSync(path).isFile()) {
      for (const line of readFileSync(path, "utf8").split("\n")) {
        const w = words(line);
        if (w[0] === "screenshot" && w.length === 2) {
          const shot = resolve(cwd, w[1]);
          outputs.push(shot);
          if (existsSync(dirname(shot))) dirs.push(dirname(shot));
        }
      }
    }
  }
  const log = value("--log");
  if (log && log !== "-") {
    const path = resolve(cwd, log);
    outputs.push(path);
    if (existsSync(dirname(path))) dirs.push(dirname(path));
  }

  return { config: { args: pageArgs, cwd, dirs, files, links, devices, env, noServiceWorker: hostData, measure }, dataDir, outputs,
           hostData };
}

// Opens URL in PAGE for the run RUN (from prepareRun), waits for its end and brings its files
// back; PRINT(stream, text) hears what the game prints (stdout 1, stderr 2). The status.
export async function runOnPage(page, url, run, print) {
  const { dataDir, outputs } = run;
  if (!page.pelvanoBound) {
    await page.exposeBinding("pelvanoPrint", (_, stream, text) => page.pelvanoPrint(stream, text));
    page.on("pageerror", (e) => page.pelvanoPrint(2, `web: the page failed: ${e.stack || e.message}`));
    page.on("crash", () => page.pelvanoPrint(2, "web: the page crashed"));
    page.pelvanoBound = true;
    page.pelvanoRuns = 0;
  }
  page.pelvanoPrint = print;
  // The run's description reaches the page before its script runs, for this visit alone:
  // the address names the run (a later plain visit starts the game as a player would).
  const token = `pelvano-run-${++page.pelvanoRuns}`;
  await page.addInitScript((r) => { if (location.hash === "#" + r.token) window.pelvanoRun = r; },
                           { ...run.config, token });
  await page.goto("about:blank");  // a new document, not a jump within the last one
  await page.goto(new URL("#" + token, url).href);
  await page.waitForFunction(() => window.pelvanoDone, null, { timeout: 0, polling: 50 });
  const done = await page.evaluate(() => window.pelvanoDone);
  if (done.unsupported) print(2, "web: this Chromium has no WebAssembly tail calls");
  if (done.aborted) print(2, `web: the game stopped: ${done.aborted}`);
  {

    // Back to the host: the data folder as the page left it, and the files the run wrote.
    const back = await page.evaluate(({ dataDir, outputs }) => {
      const FS = Module.FS, out = { data: [], outputs: [] };
      const b64 = (bytes) => {
        let s = "";
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s);
      };
      const walk = (dir, rel) => {
        let names = [];
        try { names = FS.readdir(dir); } catch (e) { return; }
        for (const n of names) {
          if (n === "." || n === "..") continue;
          const p = dir + "/" + n, st = FS.stat(p);
          if (FS.isDir(st.mode)) walk(p, rel + n + "/");
          else if (FS.isFile(st.mode)) out.data.push({ rel: rel + n, base64: b64(FS.readFile(p)) });
        }
      };
      walk(dataDir, "");
      for (const p of outputs) {
        try { out.outputs.push({ path: p, base64: b64(FS.readFile(p)) }); } catch (e) { /* not written */ }
      }
      return out;
    }, { dataDir, outputs });
    if (run.hostData !== false && (back.data.length || existsSync(dataDir))) {
      mkdirSync(dataDir, { recursive: true });
      const kept = new Set(back.data.map((f) => f.rel));
      for (const f of hostFiles(dataDir)) if (!kept.has(f)) rmSync(join(dataDir, f), { force: true });
      for (const f of back.data) {
        mkdirSync(dirname(join(dataDir, f.rel)), { recursive: true });
        writeFileSync(join(dataDir, f.rel), Buffer.from(f.base64, "base64"));
      }
    }
    for (const f of back.outputs) writeFileSync(f.path, Buffer.from(f.base64, "base64"));
    return done.status;
  }
}

// The whole run in a browser of its own: the status.
export async function runInPage(pageDir, args, options = {}) {
  const run = prepareRun(args);
  const { server, url } = await serve(pageDir);
  const browser = await launch({ device: options.device });
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    return await runOnPage(page, url, run, (stream, text) => {
      (stream === 1 ? process.stdout : process.stderr).write(text + "\n");
    });
  } finally {
    await browser.close();
    server.close();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [pageDir, ...args] = process.argv.slice(2);
  const device = process.env.PELVANO_WEB_DEVICE === "phone" ? kPhone : undefined;
  runInPage(pageDir, args, { device }).then(
    (status) => process.exit(status),
    (e) => {
      process.stderr.write(`web: ${e.message}\n`);
      process.exit(1);
    });
}
