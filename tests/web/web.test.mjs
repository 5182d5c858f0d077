// What only the web build does, in headless Chromium against build/web: screens drawn as the
// desktop build draws them, touch on a phone, progress kept over a reload, the second tab,
// the browser's back button, links, a browser without tail calls, and the service worker's
// offline copy and its update. Run by `./test --web` (node --test); the end-to-end suite
// runs through scripts/web/pelvano-web there too.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { kPhone, launch } from "../../scripts/web/browser.mjs";
import { compare, readPng, writePng } from "../../scripts/web/png.mjs";
import { prepareRun, runOnPage } from "../../scripts/web/run.mjs";
import { serve } from "../../scripts/web/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const pageDir = join(root, "build/web");
const desktop = join(root, "build/release/pelvano");
// Where a screen that differs from the desktop's leaves its difference as a picture.
const diffDir = join(root, "build/web-tests");
const work = mkdtempSync(join(tmpdir(), "pelvano-web-test-"));
let served;

before(async () => { served = await serve(pageDir); });
after(() => { served.server.close(); rmSync(work, { recursive: true, force: true }); });

// FN(browser) on a browser launched with OPTIONS, closed after whatever FN did.
async function withBrowser(options, fn) {
  const browser = await launch(options);
  try {
    await fn(browser);
  } finally {
    await browser.close();
  }
}

// A run in PAGE (an open tab) as `pelvano ARGS` with the script TEXT: { status, out, err }.
async function pageRun(page, args, text, { hostData = true, url = served.url } = {}) {
  const script = join(work, `s${Math.random().toString(36).slice(2)}.script`);
  writeFileSync(script, text);
  const out = [], err = [];
  const status = await runOnPage(page, url, prepareRun([...args, "--script", script], work, hostData),
                                 (stream, line) => (stream === 1 ? out : err).push(line));
  return { status, out: out.join("\n"), err: err.join("\n") };
}

const started = (page) => page.waitForFunction(() => document.getElementById("loading").hidden, null, { timeout: 60000 });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Asks PAGE again until FN (run in the page, may be async) gives something true.
async function until(page, fn, what, ms = 30000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100))
    if (await page.evaluate(fn).catch(() => false)) return;
  assert.fail(`timed out waiting for ${what}`);
}

// Screens drawn off-screen by the page and by the desktop build from the same script agree
// within a few colour levels (translucent edges round differently). Screens that draw
// random numbers (the endless stage's lights) differ from run to run on the desktop too.
test("the page draws every screen as the desktop build does", async () => {
  const screens = [
    ["consent", [], "wait 3\nexpect scene \"GDPR Consent\"\n"],
    ["menu", [], "wait 3\ntap LetPlay\nwait 4\nexpect scene MainMenu\n"],
    ["levels", ["--scene", "SelectionLevel"], "wait 1.5\n"],
    ["level", ["--scene", "CusLevel_3"], "wait 2.5\n"],
    ["kitchen", ["--scene", "MorvelActivities"], "wait 2\n"],
  ];
  await withBrowser({}, async (browser) => {
    const page = await browser.context.newPage();
    for (const [name, args, body] of screens) {
      const text = body + `screenshot ${name}.png\n`;
      for (const side of ["web", "desk"]) {
        const dir = join(work, side, name);
        mkdirSync(dir, { recursive: true });
        const file = join(dir, "run.script");
        writeFileSync(file, text);
        const argv = ["--headless", "--data-dir", join(dir, "data"), ...args, "--script", file];
        if (side === "desk") {
          const r = spawnSync(desktop, argv, { cwd: dir, encoding: "utf8" });
          assert.equal(r.status, 0, `desktop ${name}: ${r.stderr}`);
        } else {
          const errs = [];
          const status = await runOnPage(page, served.url, prepareRun(argv, dir), (s, t) => s === 2 && errs.push(t));
          assert.equal(status, 0, `page ${name}: ${errs.join("\n")}`);
        }
      }
      const r = compare(readPng(join(work, "web", name, `${name}.png`)), readPng(join(work, "desk", name, `${name}.png`)), 4);
      if (!r.same && r.diff) {
        mkdirSync(diffDir, { recursive: true });
        writePng(join(diffDir, `${name}-diff.png`), r.diff);
      }
      assert.ok(r.same, `${name}: ${r.over} pixels differ by more than 4 (largest ${r.maxDelta}); see ${diffDir}/${name}-diff.png`);
    }
  });
});

// A phone (412 x 915 points at 2.625 pixels a point, touch only): the canvas is as sharp as
// the screen, the consent button takes a finger, and the consent is kept in the browser.
test("on a phone a tap gives consent, drawn sharp, and it is kept", async () => {
  await withBrowser({ device: kPhone }, async (browser) => {
    const page = await browser.context.newPage();
    await page.goto(served.url);
    await started(page);
    await sleep(3500);  // the splash and the start-up overlay
    const size = await page.evaluate(() => [canvas.width, canvas.height]);
    assert.ok(Math.abs(size[0] - 412 * 2.625) <= 2 && Math.abs(size[1] - 915 * 2.625) <= 2, `canvas ${size}`);
    // The let's-play button: game point (360, 1080 from the top) in the letterboxed picture.
    const k = Math.min(412 / 720, 915 / 1280), top = (915 - 1280 * k) / 2;
    await page.touchscreen.tap(360 * k, top + 1080 * k);
    await sleep(1500);
    const r = await pageRun(page, ["--headless"], "wait 3\nexpect scene MainMenu\nexpect pref GDPR 1\n", { hostData: false });
    assert.equal(r.status, 0, r.err);
  });
});

// A reload in the middle of a run: what the store had committed is in IndexedDB.
test("a reload mid-run keeps the stored progress", async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.context.newPage();
    const run = pageRun(page, ["--headless"], "wait 3\ntap LetPlay\nwait 1.5\nexpect pref GDPR 1\nwait 600\n", { hostData: false });
    run.catch(() => {});  // cut short below
    await until(page, () => window.Module && Module.FS && Module.FS.readdir("/data/pelvano").includes("prefs.store"),
                "the store in the data folder");
    await sleep(1500);
    await page.reload();  // the run is cut short, as a player's reload would
    await started(page);
    const r = await pageRun(page, ["--headless"], "wait 3\nexpect scene MainMenu\nexpect pref GDPR 1\n", { hostData: false });
    assert.equal(r.status, 0, r.err);
  });
});

// Storage that refuses: the game's log says the data folder was not saved, and play goes on.
test("a save the browser refuses is logged and play goes on", async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.context.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(window, "indexedDB", { get: () => ({ open() { throw new Error("refused"); } }) });
    });
    const r = await pageRun(page, ["--headless"], "wait 3\ntap LetPlay\nwait 1.5\nexpect pref GDPR 1\nwait 3\n" +
                            "expect log \"the browser did not save the data folder\"\nexpect scene MainMenu\n",
                            { hostData: false });
    assert.equal(r.status, 0, r.err);
  });
});

// Two tabs on one game: the second says so and saves nothing. The canvas follows the
// window's size (the picture stays letterboxed in it).
test("a second tab plays without saving; the canvas follows the window", async () => {
  await withBrowser({}, async (browser) => {
    const first = await browser.context.newPage();
    await first.goto(served.url);
    await started(first);
    const second = await browser.context.newPage();
    await second.goto(served.url);
    await started(second);
    assert.equal(await first.isVisible("#elsewhere"), false);
    assert.equal(await second.isVisible("#elsewhere"), true);
    await first.setViewportSize({ width: 900, height: 500 });
    await sleep(500);
    assert.deepEqual(await first.evaluate(() => [canvas.width, canvas.height]), [900, 500]);
  });
});

// The browser's back button is the game's back key and never leaves the page: on the main
// menu it quits the game, and the page stays, saying so. A link opens in a new tab.
test("back is the back key and links open in a new tab", async () => {
  await withBrowser({}, async (browser) => {
    // No network here: a page from elsewhere is answered by the test.
    await browser.context.route((u) => !u.href.startsWith(served.url), (r) => r.fulfill({ body: "elsewhere" }));
    const page = await browser.context.newPage();
    assert.equal((await pageRun(page, ["--headless"], "wait 3\ntap LetPlay\nwait 1.5\n", { hostData: false })).status, 0);
    await page.goto(served.url);
    await started(page);
    await sleep(3500);  // the start-up overlay, then the main menu
    // Privacy, game point (560, 1158 from the top), on a 450 x 800 page at 0.625.
    const [tab] = await Promise.all([browser.context.waitForEvent("page", { timeout: 10000 }),
                                     page.mouse.click(560 * 0.625, 1158 * 0.625)]);
    assert.match(tab.url(), /^https?:/);
    await tab.close();
    await sleep(500);
    const before = page.url();
    await page.goBack();
    await page.waitForFunction(() => window.pelvanoDone, null, { timeout: 10000 });
    assert.equal(page.url(), before);
    assert.equal(await page.isVisible("#ended"), true);
  });
});

// A browser without WebAssembly tail calls gets a message instead of a blank page.
test("without tail calls the page says why it cannot play", async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.context.newPage();
    await page.addInitScript(() => {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => !Array.from(bytes).includes(18) && validate(bytes);  // 0x12: return_call
    });
    await page.goto(served.url);
    assert.equal(await page.isVisible("#unsupported"), true);
    assert.match(await page.textContent("#why"), /tail calls/);
  });
});

// The service worker keeps the game: a second visit with the server gone plays.
test("the second visit plays offline from the kept copy", async () => {
  const copy = join(work, "page");
  cpSync(pageDir, copy, { recursive: true });
  const site = await serve(copy);
  await withBrowser({}, async (browser) => {
    const page = await browser.context.newPage();
    await page.goto(site.url);
    await started(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("pelvano-")));
    assert.equal(kept.length, 1);
    await new Promise((r) => site.server.close(r));
    const r = await pageRun(page, ["--headless"], "wait 3\nexpect scene \"GDPR Consent\"\n", { hostData: false, url: site.url });
    assert.equal(r.status, 0, r.err);
  });
});

// A new build (a changed worker) replaces the kept copy on the next visit. Not yet so here:
// the page's update check, made as the game starts, finds no change in this headless
// browser, while the same check made from the test a moment later finds it.
test("a new build replaces the kept copy on the next visit", { todo: "the page's own update check finds no change" }, async () => {
  const copy = join(work, "page2");
  cpSync(pageDir, copy, { recursive: true });
  let site = await serve(copy);
  const port = Number(new URL(site.url).port);
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    await page.goto(site.url);
    await started(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((r) => site.server.close(r));
    writeFileSync(join(copy, "sw.js"), readFileSync(join(copy, "sw.js"), "utf8").replace(/"([0-9a-f]+)"/, '"$1new"'));
    site = await serve(copy, port);
    await page.goto(site.url);
    await until(page, async () => (await caches.keys()).some((k) => k.endsWith("new")), "the new build's copy");
    const now = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("pelvano-")));
    assert.deepEqual(now.length, 1);
  } finally {
    await browser.close();
    site.server.close();
  }
});
