// The browser's side of BrowserAudioOutput: one AudioContext; effects and music go through a
// master level and a limiter; the MP3s are decoded by the browser from the preloaded content
// files. Events go back to C++ as (kind, sound, ok): 1 the context runs, 2 a decode ended,
// 3 a music played once reached its end.
mergeInto(LibraryManager.library, {
  $VantrelAudio: {
    context: null,
    input: null,
    events: 0,
    unlocked: false,
    buffers: [],
    effects: {},
    music: null,

    tell: function(kind, sound, ok) {
      var events = VantrelAudio.events;
      if (events) {{{ makeDynCall('viii', 'events') }}}(kind, sound, ok);
    },

    // Gain, then the stereo position: the far side keeps half its level at the extremes, as on
    // the desktop, so a sound panned hard is still heard on both ears.
    route: function(source, pan, gain) {
      var context = VantrelAudio.context;
      var level = context.createGain();
      level.gain.value = gain;
      source.connect(level);
      var last = level;
      if (pan && context.createStereoPanner) {
        var panner = context.createStereoPanner();
        panner.pan.value = pan * 2 / 3;
        level.connect(panner);
        last = panner;
      }
      last.connect(VantrelAudio.input);
    },

    playMusicFrom: function(offset) {
      var A = VantrelAudio;
      var music = A.music;
      var source = A.context.createBufferSource();
      source.buffer = A.buffers[music.sound];
      source.loop = music.loop;
      source.connect(A.input);
      source.onended = function() {
        if (music.source !== source) return;
        music.source = null;
        if (A.music === music) A.music = null;
        A.tell(3, music.sound, 1);
      };
      music.source = source;
      music.startedAt = A.context.currentTime - offset;
      source.start(0, offset);
    },

    halt: function(source) {
      source.onended = null;
      try {
        source.stop();
      } catch (e) {
        // Never started, or ended already.
      }
    },
  },

  vantrel_audio_open__deps: ['$VantrelAudio'],
  vantrel_audio_open: function(events) {
    var A = VantrelAudio;
    var Context = typeof window === 'object' ? window.AudioContext || window.webkitAudioContext : null;
    if (!Context) return 0;
    var context;
    try {
      context = new Context();
    } catch (e) {
      return 0;
    }
    A.context = context;
    A.events = events;
    // Overlapping sounds are held under full scale instead of clipping.
    var limiter = context.createDynamicsCompressor();
    limiter.threshold.value = -1;
    limiter.knee.value = 0;
    limiter.ratio.value = 20;
    limiter.attack.value = 0.0015;
    limiter.release.value = 0.1;
    limiter.connect(context.destination);
    A.input = context.createGain();
    A.input.gain.value = 0.9;
    A.input.connect(limiter);
    context.onstatechange = function() {
      if (context.state === 'running') A.tell(1, 0, 1);
    };
    // Browsers let a context run only after a gesture; the page hidden holds it still.
    var unlock = function() {
      A.unlocked = true;
      if (context.state !== 'running' && document.visibilityState !== 'hidden') context.resume();
    };
    ['pointerdown', 'mousedown', 'touchend', 'keydown'].forEach(function(type) {
      window.addEventListener(type, unlock, true);
    });
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') {
        if (context.state === 'running') context.suspend();
      } else if (A.unlocked) {
        context.resume();
      }
    });
    return 1;
  },

  vantrel_audio_running__deps: ['$VantrelAudio'],
  vantrel_audio_running: function() {
    return VantrelAudio.context && VantrelAudio.context.state === 'running' ? 1 : 0;
  },

  vantrel_audio_decode__deps: ['$VantrelAudio', '$FS'],
  vantrel_audio_decode: function(sound, path) {
    var A = VantrelAudio;
    // Answered later in every case, as decoding itself is.
    var answer = function(ok) {
      setTimeout(function() {
        A.tell(2, sound, ok);
      }, 0);
    };
    var bytes;
    try {
      bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
      answer(0);
      return;
    }
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    var settled = false;
    var done = function(buffer) {
      if (settled) return;
      settled = true;
      A.buffers[sound] = buffer;
      A.tell(2, sound, 1);
    };
    var failed = function() {
      if (settled) return;
      settled = true;
      A.tell(2, sound, 0);
    };
    try {
      var promise = A.context.decodeAudioData(copy, done, failed);
      if (promise && promise.catch) promise.catch(failed);
    } catch (e) {
      answer(0);
    }
  },

  vantrel_audio_effect_start__deps: ['$VantrelAudio'],
  vantrel_audio_effect_start: function(id, sound, loop, pitch, pan, gain) {
    var A = VantrelAudio;
    var buffer = A.buffers[sound];
    if (!buffer) return;
    var source = A.context.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    source.playbackRate.value = pitch;
    A.route(source, pan, gain);
    source.onended = function() {
      if (A.effects[id] === source) delete A.effects[id];
    };
    A.effects[id] = source;
    source.start();
  },

  vantrel_audio_effect_stop__deps: ['$VantrelAudio'],
  vantrel_audio_effect_stop: function(id) {
    var source = VantrelAudio.effects[id];
    if (!source) return;
    delete VantrelAudio.effects[id];
    VantrelAudio.halt(source);
  },

  vantrel_audio_effects_stop__deps: ['$VantrelAudio'],
  vantrel_audio_effects_stop: function() {
    var effects = VantrelAudio.effects;
    VantrelAudio.effects = {};
    Object.keys(effects).forEach(function(id) {
      VantrelAudio.halt(effects[id]);
    });
  },

  vantrel_audio_music_stop__deps: ['$VantrelAudio'],
  vantrel_audio_music_stop: function() {
    var music = VantrelAudio.music;
    VantrelAudio.music = null;
    if (music && music.source) VantrelAudio.halt(music.source);
  },

  vantrel_audio_music_start__deps: ['$VantrelAudio', 'vantrel_audio_music_stop'],
  vantrel_audio_music_start: function(sound, loop) {
    _vantrel_audio_music_stop();
    if (!VantrelAudio.buffers[sound]) return;
    VantrelAudio.music = {sound: sound, loop: !!loop, offset: 0, startedAt: 0, source: null};
    VantrelAudio.playMusicFrom(0);
  },

  vantrel_audio_music_pause__deps: ['$VantrelAudio'],
  vantrel_audio_music_pause: function() {
    var A = VantrelAudio;
    var music = A.music;
    if (!music || !music.source) return;
    var duration = A.buffers[music.sound].duration;
    var played = A.context.currentTime - music.startedAt;
    music.offset = music.loop ? played % duration : Math.min(played, duration);
    var source = music.source;
    music.source = null;
    A.halt(source);
  },

  vantrel_audio_music_resume__deps: ['$VantrelAudio'],
  vantrel_audio_music_resume: function() {
    var music = VantrelAudio.music;
    if (music && !music.source) VantrelAudio.playMusicFrom(music.offset);
  },
});
