package com.vantrel.game;

import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;

import java.io.IOException;
import java.util.HashMap;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The game's sound on a phone: effects on a SoundPool, the music on a MediaPlayer.
 *
 * SoundPool decodes asynchronously, so an effect asked for before its file has loaded is started
 * when the load completes (unless it was stopped meanwhile). The ids handed to the game are this
 * class's own, mapped to the pool's stream ids once a stream runs. Pan and gain become the
 * pool's left and right volumes; pitch its rate (0.5 .. 2). The game calls on its GL thread, the
 * pool's listener and the life cycle on the UI thread: every method is synchronized.
 */
final class AndroidAudio implements AudioPlayer {
    private static final String TAG = "Vantrel";
    private static final int MAX_STREAMS = 16;

    /** An effect the game asked for; stream 0 while its file is still loading. */
    private static final class Effect {
        final int sample;
        final boolean loop;
        final float left, right, rate;
        int stream;

        Effect(int sample, boolean loop, float left, float right, float rate) {
            this.sample = sample;
            this.loop = loop;
            this.left = left;
            this.right = right;
            this.rate = rate;
        }
    }

    private final SoundPool pool;
    private final Map<String, Integer> samples = new HashMap<>();   // by path
    private final Map<Integer, Boolean> loaded = new HashMap<>();   // by sample: true once playable
    private final Map<Integer, Effect> effects = new LinkedHashMap<>();  // by the game's id, oldest first
    private int nextId = 1;

    private MediaPlayer music;
    private boolean musicOn;
    private boolean musicPaused;

    AndroidAudio() {
        AudioAttributes attributes = new AudioAttributes.Builder()
                .setUsage(AudioAttributes.USAGE_GAME)
                .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                .build();
        pool = new SoundPool.Builder().setMaxStreams(MAX_STREAMS).setAudioAttributes(attributes).build();
        pool.setOnLoadCompleteListener((p, sample, status) -> loadCompleted(sample, status == 0));
    }

    private synchronized void loadCompleted(int sample, boolean ok) {
        loaded.put(sample, ok);
        Iterator<Map.Entry<Integer, Effect>> it = effects.entrySet().iterator();
        while (it.hasNext()) {
            Effect e = it.next().getValue();
            if (e.sample != sample || e.stream != 0) continue;
            if (ok) e.stream = start(e);
            if (e.stream == 0) it.remove();
        }
        if (!ok) Log.w(TAG, "an effect could not be decoded (sample " + sample + ")");
    }

    private int sample(String path) {
        Integer s = samples.get(path);
        if (s == null) {
            s = pool.load(path, 1);
            samples.put(path, s);
        }
        return s;
    }

    private int start(Effect e) {
        return pool.play(e.sample, e.left, e.right, 1, e.loop ? -1 : 0, e.rate);
    }

    @Override public synchronized void preloadEffect(String path) { sample(path); }

    @Override public synchronized void preloadBackgroundMusic(String path) {
        // A MediaPlayer prepares its file when it plays; nothing to do ahead.
    }

    @Override public synchronized int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        float g = clamp(gain, 0, 1, 1);
        float p = clamp(pan, -1, 1, 0);
        Effect e = new Effect(sample(path), loop, g * (p > 0 ? 1 - p : 1), g * (p < 0 ? 1 + p : 1),
                clamp(pitch, 0.5f, 2, 1));
        Boolean ready = loaded.get(e.sample);
        if (ready != null && !ready) return 0;
        if (ready != null) {
            e.stream = start(e);
            if (e.stream == 0) return 0;
        }
        int id = nextId++;
        effects.put(id, e);
        forgetFinished();
        return id;
    }

    // The pool says nothing when a sound ends; with at most MAX_STREAMS sounding, the oldest
    // started effects that do not loop have long ended and are forgotten.
    private void forgetFinished() {
        if (effects.size() <= 4 * MAX_STREAMS) return;
        Iterator<Effect> it = effects.values().iterator();
        while (it.hasNext() && effects.size() > 2 * MAX_STREAMS) {
            Effect e = it.next();
            if (!e.loop && e.stream != 0) it.remove();
        }
    }

    @Override public synchronized void stopEffect(int id) {
        Effect e = effects.remove(id);
        if (e != null && e.stream != 0) pool.stop(e.stream);
    }

    @Override public synchronized void stopAllEffects() {
        for (Effect e : effects.values()) {
            if (e.stream != 0) pool.stop(e.stream);
        }
        effects.clear();
    }

    @Override public synchronized void playBackgroundMusic(String path, boolean loop) {
        releaseMusic();
        musicOn = true;
        musicPaused = false;
        MediaPlayer player = new MediaPlayer();
        try {
            player.setDataSource(path);
            player.setLooping(loop);
            player.setOnCompletionListener(mp -> musicEnded(mp));
            player.prepare();
            player.start();
            music = player;
        } catch (IOException | RuntimeException e) {
            Log.w(TAG, "cannot play music " + path + ": " + e);
            player.release();
        }
    }

    private synchronized void musicEnded(MediaPlayer player) {
        if (player == music) musicOn = false;
    }

    @Override public synchronized void stopBackgroundMusic() {
        releaseMusic();
        musicOn = false;
        musicPaused = false;
    }

    @Override public synchronized void pauseBackgroundMusic() {
        if (!musicOn) return;
        musicPaused = true;
        if (music != null) music.pause();
    }

    @Override public synchronized void resumeBackgroundMusic() {
        if (!musicOn || !musicPaused) return;
        musicPaused = false;
        if (music != null) music.start();
    }

    @Override public synchronized boolean isBackgroundMusicPlaying() { return musicOn && !musicPaused; }

    /** The activity left the screen: everything falls silent, whatever the game does. */
    synchronized void onPause() {
        pool.autoPause();
        if (music != null && musicOn && !musicPaused) music.pause();
    }

    /** Back on screen: what was sounding goes on. */
    synchronized void onResume() {
        pool.autoResume();
        if (music != null && musicOn && !musicPaused) music.start();
    }

    synchronized void release() {
        releaseMusic();
        effects.clear();
        pool.release();
    }

    private void releaseMusic() {
        if (music != null) music.release();
        music = null;
    }

    private static float clamp(float v, float lo, float hi, float otherwise) {
        if (Float.isNaN(v) || Float.isInfinite(v)) return otherwise;
        return Math.max(lo, Math.min(hi, v));
    }
}
