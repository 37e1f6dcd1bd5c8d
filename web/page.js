// The page's side of vantrel-page.js, run before the game starts: the address as the program's
// argument, the loading line, and window.vantrel, the test mode's functions (web/README.md).
Module['arguments'] = [location.search];
// The loader's progress ("Downloading data... (n/m)"), cleared once the game runs; a reason why
// the game cannot start stays.
var vantrelFailed = false;
function vantrelShowStatus(text) {
  var line = document.getElementById('status');
  if (line) {
    line.textContent = text;
    line.hidden = !text;
  }
}
Module['setStatus'] = function (text) {
  if (!vantrelFailed)
    vantrelShowStatus(text);
};
Module['vantrelFailed'] = function (text) {
  vantrelFailed = true;
  vantrelShowStatus(text);
};

(function () {
  var resolveReady;
  var traceFile = '';
  var dataDir = '/data/vantrel';
  var phases = { began: 0, moved: 1, ended: 2, cancelled: 3 };

  function json(pointer) {
    return JSON.parse(UTF8ToString(pointer));
  }
  // A plain file name in the data folder: no folders, nothing above it.
  function dataPath(name) {
    if (typeof name != 'string' || !/^[A-Za-z0-9._-]+$/.test(name) || name == '.' || name == '..')
      throw new Error('vantrel: not a file name of the data folder: ' + name);
    return dataDir + '/' + name;
  }
  function traceLines() {
    var text;
    try {
      text = FS.readFile(traceFile, { encoding: 'utf8' });
    } catch (e) {
      return [];
    }
    return text.split('\n').filter(function (line) { return line.length > 0; }).map(JSON.parse);
  }
  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  window.vantrel = {
    ready: new Promise(function (resolve) { resolveReady = resolve; }),
    writeData: function (name, text) {
      try {
        FS.writeFile(dataPath(name), text);
        return true;
      } catch (e) {
        console.warn('vantrel.writeData: ' + e);
        return false;
      }
    },
    readData: function (name) {
      try {
        return FS.readFile(dataPath(name), { encoding: 'utf8' });
      } catch (e) {
        return null;
      }
    },
    launch: function () { return _vantrel_test_launch() != 0; },
    step: function (frames) { return _vantrel_test_step(frames | 0); },
    touch: function (phase, x, y) {
      if (!(phase in phases))
        throw new Error('vantrel.touch: the phase is began, moved, ended or cancelled, not ' + phase);
      return json(_vantrel_test_touch(phases[phase], +x, +y));
    },
    state: function () { return json(_vantrel_test_state()); },
    trace: traceLines,
    sounds: function () {
      return traceLines().filter(function (line) {
        return line.type == 'sound' || line.type == 'music' || line.type == 'stop_effects';
      });
    },
    screenshot: function () {
      var file = UTF8ToString(_vantrel_test_screenshot());
      return file ? 'data:image/png;base64,' + base64(FS.readFile(file)) : null;
    },
    geometry: function () { return json(_vantrel_test_geometry()); },
    background: function () { _vantrel_test_set_shown(0); },
    foreground: function () { _vantrel_test_set_shown(1); },
    savesKept: function () { return _vantrel_test_saves_kept() != 0; },
  };
  Module['vantrelTestReady'] = function (file) {
    traceFile = file;
    resolveReady();
  };
})();
