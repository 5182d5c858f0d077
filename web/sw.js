// Keeps the page, the game and its data for offline play: one copy per build, named by the
// build's id, which the build writes on this file's first line (platform/web/BuildId.cmake).
// A new build is a new worker: it fetches its copy when the page is next opened, takes over
// and drops the old one.
const kCache = "pelvano-" + self.PELVANO_BUILD;
const kFiles = ["./", "index.html", "pelvano-page.js", "pelvano.js", "pelvano.wasm", "pelvano.data",
                "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((c) => c.addAll(kFiles.map((f) => new Request(f, { cache: "reload" }))))
                    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("pelvano-") && n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The kept copy first (it is the one build whose files belong together), the network for
// anything else.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then((c) => c.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
