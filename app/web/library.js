// The page side of the browser front end, linked into index.js.
mergeInto(LibraryManager.library, {
  // Mounts the folder on IndexedDB and fills it from there; C++ hears of the
  // result through tumblo_web_loaded.
  tumblo_web_mount__deps: ['$stringToNewUTF8', '$FS', '$IDBFS'],
  tumblo_web_mount: function (folderPtr) {
    var folder = UTF8ToString(folderPtr);
    function answer(err) {
      var text = err ? String(err.message || err.name || err) : "";
      var ptr = stringToNewUTF8(text);
      _tumblo_web_loaded(err ? 0 : 1, ptr);
      _free(ptr);
    }
    try {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      answer("cannot mount " + folder + ": " + e);
      return;
    }
    FS.syncfs(true, answer);
  },

  // Writes the mounted folders back to IndexedDB; the answer comes through
  // tumblo_web_persisted.
  tumblo_web_persist__deps: ['$stringToNewUTF8', '$FS'],
  tumblo_web_persist: function () {
    FS.syncfs(false, function (err) {
      var text = err ? String(err.message || err.name || err) : "";
      var ptr = stringToNewUTF8(text);
      _tumblo_web_persisted(err ? 0 : 1, ptr);
      _free(ptr);
    });
  },

  // SDL's sound starts suspended until the first touch, click or key; these
  // are what its page code calls to wait for that.
  tumblo_web_status__deps: ['$autoResumeAudioContext', '$dynCall'],
  tumblo_web_status: function (stagePtr, messagePtr) {
    if (Module["tumbloStatus"]) Module["tumbloStatus"](UTF8ToString(stagePtr), UTF8ToString(messagePtr));
  },
});
