// The page around the game: checks for WebGL 2, shows the loading bar,
// resumes sound on the first touch, keeps the browser's own gestures off
// the game, and registers the service worker where the page may have one.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var message = document.getElementById("message");
  var fill = document.getElementById("fill");
  var japanese = /^ja/i.test((new URLSearchParams(location.search).get("lang")) ||
                             navigator.language || "");

  function fail(text) {
    loading.style.display = "flex";
    document.getElementById("bar").style.display = "none";
    message.textContent = text;
  }

  if (!document.createElement("canvas").getContext("webgl2")) {
    fail(japanese ? "このブラウザーは WebGL 2 に対応していないため、ゲームを表示できません。"
                    + "新しいブラウザーでお試しください。"
                  : "This browser does not offer WebGL 2, which the game needs to draw. "
                    + "Please try a current browser.");
    return;
  }
  message.textContent = japanese ? "読み込み中…" : "Loading…";

  // No scrolling, zooming, selection or context menu under the fingers.
  ["touchmove", "gesturestart", "dblclick"].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, {passive: false});
  });

  // Browsers start audio only after a gesture on the page.
  function resumeAudio() {
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  ["touchend", "mouseup", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  var started = performance.now();
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + "%";
    },
    onFirstFrame: function () {
      loading.style.display = "none";
      window.gameFirstFrameMs = performance.now() - started;
    },
    onTitle: function () { window.gameTitleMs = performance.now() - started; },
    onSaved: function () { window.gameSaves = (window.gameSaves || 0) + 1; },
    onExit: function (code) { window.gameExitCode = code; },
    onFailure: function (code, text) { fail(text); },
    onAbort: function (what) { fail(String(what)); },
  };
  canvas.addEventListener("webglcontextlost", function (e) {
    e.preventDefault();
    fail(japanese ? "表示が失われました。再読み込みしてください。"
                  : "The display was lost. Please reload the page.");
  });

  function load(src, then) {
    var s = document.createElement("script");
    s.src = src;
    s.onload = then;
    s.onerror = function () { fail("Cannot load " + src); };
    document.body.appendChild(s);
  }
  load("game-data.js", function () { load("game.js"); });

  // Secure contexts only (HTTPS, localhost); over plain HTTP the page plays
  // without it.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(function () {});
  }
})();
