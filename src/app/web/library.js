// Emscripten runtime helpers that SDL's audio code calls from its own
// JavaScript without declaring them; depending on them here links them in.
mergeInto(LibraryManager.library, {
  WebRuntimeHelpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  WebRuntimeHelpers: function() {},
});
