// The browser's side of WebHost: the Web Share API, else the clipboard, and new tabs. Outcomes go
// back to C++: 1 shared, 2 copied to the clipboard, 3 the player cancelled, 0 no way to share.
mergeInto(LibraryManager.library, {
  vantrel_host_share: function(textPointer, ended) {
    var text = UTF8ToString(textPointer);
    var tell = function(outcome) {
      {{{ makeDynCall('vi', 'ended') }}}(outcome);
    };
    var nav = typeof navigator === 'object' ? navigator : null;
    var copy = function() {
      if (!nav || !nav.clipboard || !nav.clipboard.writeText) {
        tell(0);
        return;
      }
      nav.clipboard.writeText(text).then(function() {
        tell(2);
      }, function() {
        tell(0);
      });
    };
    if (!nav || !nav.share) {
      copy();
      return;
    }
    try {
      nav.share({text: text}).then(function() {
        tell(1);
      }, function(error) {
        if (error && error.name === 'AbortError') tell(3);
        else copy();
      });
    } catch (e) {
      copy();
    }
  },

  vantrel_host_open: function(urlPointer) {
    if (typeof window !== 'object' || !window.open) return 0;
    var tab = window.open(UTF8ToString(urlPointer), '_blank');
    if (!tab) return 0;
    tab.opener = null;
    return 1;
  },
});
