// The web build's figures, each against the desktop build measured in the same run:
//   node bench/web.mjs   (after scripts/build.sh web and scripts/build.sh release; bench/run-web
//   does both) prints `figure NAME VALUE goal GOAL met|MISSED` lines as bench/run does.
// - page weight: the wasm and the packed data, gzipped;
// - the whole kitchen (the end-to-end test's script, headless): the engine's work per frame
//   in the page against the desktop binary's;
// - page load (fresh browser, nothing kept) to the first frame, against the desktop binary's
//   start to its first frame;
// - real time in a window (WebGL) in a level and in the kitchen: frames a second, and the
//   longest frame.
import { spawnSync } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "../scripts/web/browser.mjs";
import { prepareRun, runOnPage } from "../scripts/web/run.mjs";
import { serve } from "../scripts/web/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const pageDir = join(root, "build/web"), desktop = join(root, "build/release/pelvano");
const work = mkdtempSync(join(tmpdir(), "pelvano-web-bench-"));
const figures = [];
function figure(name, value, goal, lowerIsBetter = true) {
  const met = lowerIsBetter ? value <= goal : value >= goal;
  figures.push(`figure ${name} ${value.toFixed(3)} goal ${goal} ${met ? "met" : "MISSED"}`);
}
const wall = (fn) => { const t = process.hrtime.bigint(); fn(); return Number(process.hrtime.bigint() - t) / 1e6; };
const best = (n, fn) => Math.min(...Array.from({ length: n }, fn));

// The frames a script runs (app/README.md's table).
function framesOf(text) {
  let n = 0;
  for (const raw of text.split("\n")) {
    const w = raw.replace(/#.*/, "").trim().split(/\s+/);
    switch (w[0]) {
      case "frames": n += Number(w[1]); break;
      case "wait": n += Math.round(Number(w[1]) * 60); break;
      case "press": case "move": case "release": case "key": n += 1; break;
      case "secondary": case "tap": n += 2; break;
      case "drag": n += (w.length > 3 ? Number(w[3]) : 30) + 2; break;
    }
  }
  return n;
}

// The whole-kitchen script as the end-to-end test plays it: the test run once with a command
// that keeps a copy of its script and runs the desktop binary.
function kitchenScript() {
  const keep = join(work, "kitchen.script"), wrapper = join(work, "keep-script");
  writeFileSync(wrapper, `#!/bin/sh\nfor a in "$@"; do case "$a" in *.script) cp "$a" '${keep}';; esac; done\nexec '${desktop}' "$@"\n`);
  chmodSync(wrapper, 0o755);
  const r = spawnSync(join(root, "build/release/tests/tests_e2e"), ["--gtest_filter=Kitchen.TheWholeKitchen*"],
                      { env: { ...process.env, PELVANO_E2E_COMMAND: wrapper }, encoding: "utf8" });
  if (r.status !== 0) throw new Error("the kitchen test failed on the desktop build:\n" + r.stdout);
  return readFileSync(keep, "utf8");
}

function desktopRun(args, script) {
  const dir = mkdtempSync(join(work, "d-"));
  writeFileSync(join(dir, "run.script"), script);
  const r = spawnSync(desktop, ["--headless", "--data-dir", join(dir, "data"), ...args, "--script", "run.script"],
                      { cwd: dir, encoding: "utf8" });
  if (r.status !== 0) throw new Error("desktop run failed: " + r.stderr);
}

async function main() {
  // Page weight.
  const gz = (f) => gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length;
  figure("web_page_weight_gzipped_mb", (gz("pelvano.wasm") + gz("pelvano.data")) / 1e6, 8);

  const kitchen = kitchenScript();
  const frames = framesOf(kitchen);
  const bare = "frames 1\n";
  // Desktop: the script's time less a run of one frame (start-up and shut-down), per frame.
  const deskKitchen = best(3, () => wall(() => desktopRun([], kitchen)));
  const deskBare = best(3, () => wall(() => desktopRun([], bare)));
  const deskPerFrame = (deskKitchen - deskBare) / frames;
  // Desktop cold start to the first frame: a headless run of one frame, all of it.
  const deskFirst = best(3, () => wall(() => spawnSync(desktop, ["--headless", "--frames", "1", "--data-dir", join(work, "cold")])));

  const { server, url } = await serve(pageDir);
  try {
    // The page: the same script, the turns' time in the page, per frame.
    let pagePerFrame = Infinity, pageFirst = Infinity;
    for (let i = 0; i < 3; ++i) {
      const browser = await launch();
      try {
        const page = await browser.context.newPage();
        const dir = mkdtempSync(join(work, "w-"));
        writeFileSync(join(dir, "run.script"), kitchen);
        const run = prepareRun(["--headless", "--data-dir", join(dir, "data"), "--script", join(dir, "run.script")], dir, true, true);
        if (await runOnPage(page, url, run, () => {}) !== 0) throw new Error("the kitchen failed in the page");
        const turns = await page.evaluate(() => Module.pelvanoTurns);
        pagePerFrame = Math.min(pagePerFrame, turns.reduce((s, t) => s + t[1], 0) / frames);
        // A fresh browser's load of the page to its first frame (headless, one frame).
        const fresh = await launch();
        try {
          const p = await fresh.context.newPage();
          const r = prepareRun(["--headless", "--frames", "1", "--data-dir", "/tmp/pelvano-bench-cold"], dir, true, true);
          await runOnPage(p, url, r, () => {});
          pageFirst = Math.min(pageFirst, await p.evaluate(() => Module.pelvanoFirstFrameAt));
        } finally {
          await fresh.close();
        }
      } finally {
        await browser.close();
      }
    }
    figure("web_whole_kitchen_engine_per_frame_vs_desktop", pagePerFrame / deskPerFrame, 2);
    figure("web_load_to_first_frame_vs_desktop_cold_start", pageFirst / deskFirst, 3);
    console.log(`# whole kitchen: ${frames} frames, ${pagePerFrame.toFixed(3)} ms a frame in the page, ` +
                `${deskPerFrame.toFixed(3)} ms on the desktop; first frame ${pageFirst.toFixed(0)} ms in the page, ` +
                `${deskFirst.toFixed(0)} ms on the desktop`);

    // Real time in a window (WebGL on SwiftShader): 5 s in a level and in the kitchen.
    for (const [name, scene] of [["level", "CusLevel_2"], ["kitchen", "MorvelActivities"]]) {
      const browser = await launch();
      try {
        const page = await browser.context.newPage();
        const run = prepareRun(["--scene", scene, "--frames", "330", "--data-dir", join(work, "rt-" + name)], work, true, true);
        await runOnPage(page, url, run, () => {});
        const turns = (await page.evaluate(() => Module.pelvanoTurns)).slice(30);  // after the scene's start
        const span = turns[turns.length - 1][0] - turns[0][0];
        const fps = ((turns.length - 1) * 1000) / span;
        let longest = 0;
        for (let i = 1; i < turns.length; ++i) longest = Math.max(longest, turns[i][0] - turns[i - 1][0]);
        const effort = turns.map((t) => t[1]).sort((a, b) => a - b);
        figure(`web_realtime_${name}_fps`, fps, 59, false);
        console.log(`# ${name} in real time: ${fps.toFixed(1)} frames a second, longest frame ${longest.toFixed(1)} ms, ` +
                    `the game's work a frame median ${effort[effort.length >> 1].toFixed(2)} ms, ` +
                    `worst ${effort[effort.length - 1].toFixed(2)} ms`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.close();
    rmSync(work, { recursive: true, force: true });
    rmSync("/tmp/pelvano-bench-cold", { recursive: true, force: true });
  }
  for (const f of figures) console.log(f);
}

main().catch((e) => { console.error(`bench: ${e.message}`); process.exit(1); });
