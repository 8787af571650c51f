// The game's offline copy. Every file of one build is cached at install, whole, in a cache of
// that build's own; pages are served from it first. A new build installs beside the old one
// while the old one plays, and takes over on the next start (when no page of the old one is
// left), dropping the old cache whole: a page never mixes files of two builds.
// VERSION and FILES are written by the build (platform/web/site.py).
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "snowbus-" + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

// Each file as the server has it now (asked again, not taken from the browser's HTTP cache
// unseen), and only if it is this build's: a server halfway through an update fails the install,
// and the build before stays.
async function fetchChecked(file) {
  const response = await fetch(new Request(file.url, { cache: "no-cache" }));
  if (!response.ok) throw new Error(file.url + ": " + response.status);
  const bytes = await response.arrayBuffer();
  const digest = hex(await crypto.subtle.digest("SHA-256", bytes));
  if (bytes.byteLength !== file.size || digest !== file.sha256) throw new Error(file.url + " is not this build's");
  return new Response(bytes, { status: response.status, statusText: response.statusText, headers: response.headers });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map(async (file) => cache.put(file.url, await fetchChecked(file))));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith("snowbus-") && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address may carry a query (a test's parameters): it is still the page.
    let hit = await cache.match(request, { ignoreSearch: true });
    if (!hit && request.mode === "navigate") hit = await cache.match("index.html");
    return hit || fetch(request);
  })());
});
