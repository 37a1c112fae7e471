// Keeps the build for offline play. The cache is named after the build;
// a new build installs beside the old one and removes it once active.
"use strict";
var CACHE = "escape-room-@BUILD@";
var FILES = ["./", "index.html", "page.js", "game-data.js", "game.data", "game.js", "game.wasm",
             "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: "reload"}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf("escape-room-") === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The network first, so a new build is fetched when it can be; the cache
// when offline. The page's query string does not name another file.
self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  event.respondWith(fetch(event.request).then(function (response) {
    return response;
  }).catch(function () {
    return caches.open(CACHE).then(function (cache) {
      return cache.match(event.request, {ignoreSearch: true});
    });
  }));
});
