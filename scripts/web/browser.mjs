// Debian's Chromium, headless, driven by playwright-core: shared by the runner (run.mjs),
// the web tests and the web benchmark.
import { createRequire } from "node:module";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { delimiter, join } from "node:path";
import { tmpdir } from "node:os";

// playwright-core from the folder scripts/web/npm-deps.sh installed it in.
export function playwright() {
  const modules = process.env.PELVANO_WEB_MODULES;
  if (!modules) throw new Error("PELVANO_WEB_MODULES must name the web tools' node_modules (scripts/web/npm-deps.sh)");
  return createRequire(join(modules, "x.js"))("playwright-core");
}

// The browser: $PELVANO_CHROMIUM, else chromium (or chromium-browser) found on PATH.
export function chromiumPath() {
  if (process.env.PELVANO_CHROMIUM) return process.env.PELVANO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (scripts/ensure-deps.sh web installs Debian's; PELVANO_CHROMIUM names another)");
}

// Quiet on a machine without a network; WebGL drawn by SwiftShader where there is no GPU.
const kFlags = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
                "--autoplay-policy=no-user-gesture-required"];

// A phone: Chromium's emulation of a 412 x 915 screen at 2.625 device pixels per point,
// touch only.
export const kPhone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true,
                        hasTouch: true };

// A persistent browser profile in a new temporary folder (service workers and IndexedDB
// live in it): { context, close() }. The sandbox stays on unless we run as root, where
// Chromium refuses to start with it.
export async function launch(options = {}) {
  const profile = options.profile || mkdtempSync(join(tmpdir(), "pelvano-chromium-"));
  const context = await playwright().chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: !(process.getuid && process.getuid() === 0),
    args: kFlags,
    viewport: { width: 450, height: 800 },
    ...(options.device || {}),
  });
  return {
    context,
    profile,
    async close() {
      await context.close().catch(() => {});
      if (!options.profile) rmSync(profile, { recursive: true, force: true });
    },
  };
}
