// The solver beside the editor, in a worker so that the page stays live while it searches: the
// web game's own build (brightlane.js, its WebAssembly and scenes) started to judge one level
// instead of playing it. The page posts { build, level, text }; the game posts back
// { solution } (or { error }) once, then the page ends the worker.
'use strict';

self.onmessage = function (event) {
  var request = event.data;
  var build = request.build;
  self.Module = {
    playTest: { level: request.level, text: request.text, solve: true },
    locateFile: function (name) { return build[name] ? '../' + build[name].url : name; },
    print: function () {},
    printErr: function () {},
    onAbort: function () { self.postMessage({ error: 'the solver stopped after an error' }); },
  };
  importScripts('../' + build['brightlane.js'].url);
};
