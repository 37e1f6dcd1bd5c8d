// The browser's side of WebSaveStore: IDBFS mounted at the saved folder, and its two directions
// of FS.syncfs. Results go back to C++ as (ok, error text or null).
mergeInto(LibraryManager.library, {
  $VantrelSaves: {
    answer: function(callback, error) {
      var stack = stackSave();
      var text = error ? allocateUTF8OnStack(String(error.name || error.message || error)) : 0;
      {{{ makeDynCall('vii', 'callback') }}}(error ? 0 : 1, text);
      stackRestore(stack);
    },
  },

  vantrel_saves_mount__deps: ['$FS', '$IDBFS', '$VantrelSaves'],
  vantrel_saves_mount: function(folder, loaded) {
    var path = UTF8ToString(folder);
    try {
      FS.mkdirTree(path);
    } catch (e) {
      // It is there already.
    }
    // Asked here: IDBFS's own lookup aborts the whole program when there is none.
    var storage = null;
    try {
      storage = typeof indexedDB !== 'undefined' ? indexedDB : null;
    } catch (e) {
      storage = null;  // storage turned off: even the lookup throws
    }
    if (!storage) {
      VantrelSaves.answer(loaded, 'no IndexedDB in this browser');
      return 0;
    }
    try {
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      VantrelSaves.answer(loaded, e);
      return 0;
    }
    FS.syncfs(true, function(error) {
      VantrelSaves.answer(loaded, error);
    });
    return 1;
  },

  vantrel_saves_copy__deps: ['$FS', '$VantrelSaves'],
  vantrel_saves_copy: function(copied) {
    FS.syncfs(false, function(error) {
      VantrelSaves.answer(copied, error);
    });
  },
});
