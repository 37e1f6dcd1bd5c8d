package com.vantrel.game;

import java.io.File;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.Clip;
import javax.sound.sampled.FloatControl;
import javax.sound.sampled.LineEvent;

/**
 * The host's audio on a desktop JVM. It records every call in order (what the JNI tests read)
 * and, when asked to play, sounds what the JDK's sound API can decode (WAV, AIFF, AU) on clips;
 * a file it cannot decode, or a machine without a sound device, is logged once and only recorded.
 * Pitch is the clip's sample rate where the line allows it; pan and gain its balance and gain.
 */
public class DesktopAudio implements AudioPlayer {
    /** One recorded call: the operation and the arguments it had. */
    public static final class Call {
        public final String op;
        public final String path;
        public final boolean loop;
        public final float pitch, pan, gain;
        public final int id;

        Call(String op, String path, boolean loop, float pitch, float pan, float gain, int id) {
            this.op = op;
            this.path = path;
            this.loop = loop;
            this.pitch = pitch;
            this.pan = pan;
            this.gain = gain;
            this.id = id;
        }

        @Override public String toString() {
            StringBuilder s = new StringBuilder(op).append('(');
            if (path != null) s.append(path);
            if (op.equals("playEffect")) s.append(',').append(loop).append(',').append(pitch).append(',').append(pan)
                    .append(',').append(gain).append(")=").append(id);
            else if (op.equals("playBackgroundMusic")) s.append(',').append(loop).append(')');
            else if (op.equals("stopEffect")) s.append(id).append(')');
            else s.append(')');
            return s.toString();
        }
    }

    private final boolean play;
    private final List<Call> calls = new ArrayList<>();
    private final Map<Integer, Clip> effects = new HashMap<>();
    private final Set<String> undecodable = new HashSet<>();
    private int nextId = 1;
    private Clip music;
    private boolean musicOn;
    private boolean musicPaused;
    private boolean deviceMissing;

    /** {@code play}: sound through the JDK where possible; false records only. */
    public DesktopAudio(boolean play) { this.play = play; }

    public synchronized List<Call> calls() { return new ArrayList<>(calls); }
    public synchronized void clear() { calls.clear(); }

    private void record(String op, String path, boolean loop, float pitch, float pan, float gain, int id) {
        calls.add(new Call(op, path, loop, pitch, pan, gain, id));
    }
    private void record(String op, String path) { record(op, path, false, 1, 0, 1, 0); }

    @Override public synchronized void preloadEffect(String path) { record("preloadEffect", path); }
    @Override public synchronized void preloadBackgroundMusic(String path) { record("preloadBackgroundMusic", path); }

    @Override public synchronized int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        int id = nextId++;
        record("playEffect", path, loop, pitch, pan, gain, id);
        Clip clip = open(path, pitch, pan, gain);
        if (clip != null) {
            effects.put(id, clip);
            clip.addLineListener(e -> {
                if (e.getType() == LineEvent.Type.STOP) finished(id, clip);
            });
            if (loop) clip.loop(Clip.LOOP_CONTINUOUSLY);
            else clip.start();
        }
        return id;
    }

    private synchronized void finished(int id, Clip clip) {
        if (effects.get(id) == clip) effects.remove(id);
        clip.close();
    }

    @Override public synchronized void stopEffect(int id) {
        record("stopEffect", null, false, 1, 0, 1, id);
        Clip clip = effects.remove(id);
        if (clip != null) clip.close();
    }

    @Override public synchronized void stopAllEffects() {
        record("stopAllEffects", null);
        for (Clip clip : effects.values()) clip.close();
        effects.clear();
    }

    @Override public synchronized void playBackgroundMusic(String path, boolean loop) {
        record("playBackgroundMusic", path, loop, 1, 0, 1, 0);
        closeMusic();
        musicOn = true;
        musicPaused = false;
        music = open(path, 1, 0, 1);
        if (music == null) return;
        Clip clip = music;
        if (!loop) {
            clip.addLineListener(e -> {
                if (e.getType() == LineEvent.Type.STOP) endedOnce(clip);
            });
        }
        if (loop) clip.loop(Clip.LOOP_CONTINUOUSLY);
        else clip.start();
    }

    // A stop of music played once: its end, unless a pause or a new music caused it.
    private synchronized void endedOnce(Clip clip) {
        if (clip == music && !musicPaused && clip.getFramePosition() >= clip.getFrameLength()) musicOn = false;
    }

    @Override public synchronized void stopBackgroundMusic() {
        record("stopBackgroundMusic", null);
        closeMusic();
        musicOn = false;
        musicPaused = false;
    }

    @Override public synchronized void pauseBackgroundMusic() {
        record("pauseBackgroundMusic", null);
        if (!musicOn) return;
        musicPaused = true;
        if (music != null) music.stop();
    }

    @Override public synchronized void resumeBackgroundMusic() {
        record("resumeBackgroundMusic", null);
        if (!musicOn || !musicPaused) return;
        musicPaused = false;
        if (music != null) music.start();
    }

    @Override public synchronized boolean isBackgroundMusicPlaying() { return musicOn && !musicPaused; }

    private void closeMusic() {
        if (music != null) music.close();
        music = null;
    }

    // A started-ready clip of `path`, or null (logged once per file) when it cannot sound.
    private Clip open(String path, float pitch, float pan, float gain) {
        if (!play || deviceMissing || path == null || undecodable.contains(path)) return null;
        try (AudioInputStream in = AudioSystem.getAudioInputStream(new File(path))) {
            Clip clip;
            try {
                clip = AudioSystem.getClip();
            } catch (Exception | LinkageError e) {
                deviceMissing = true;
                log("no sound device (" + e + "); recording only");
                return null;
            }
            try {
                clip.open(in);
            } catch (Exception e) {
                clip.close();
                throw e;
            }
            setControls(clip, pitch, pan, gain);
            return clip;
        } catch (Exception e) {
            undecodable.add(path);
            log("cannot decode " + path + " (" + e + "); recorded only");
            return null;
        }
    }

    private static void setControls(Clip clip, float pitch, float pan, float gain) {
        if (pitch != 1 && clip.isControlSupported(FloatControl.Type.SAMPLE_RATE)) {
            FloatControl rate = (FloatControl) clip.getControl(FloatControl.Type.SAMPLE_RATE);
            rate.setValue(clamp(rate.getValue() * pitch, rate.getMinimum(), rate.getMaximum()));
        }
        if (clip.isControlSupported(FloatControl.Type.PAN)) {
            ((FloatControl) clip.getControl(FloatControl.Type.PAN)).setValue(clamp(pan, -1, 1));
        } else if (clip.isControlSupported(FloatControl.Type.BALANCE)) {
            ((FloatControl) clip.getControl(FloatControl.Type.BALANCE)).setValue(clamp(pan, -1, 1));
        }
        if (gain < 1 && clip.isControlSupported(FloatControl.Type.MASTER_GAIN)) {
            FloatControl master = (FloatControl) clip.getControl(FloatControl.Type.MASTER_GAIN);
            float db = gain <= 0 ? master.getMinimum() : (float) (20 * Math.log10(gain));
            master.setValue(clamp(db, master.getMinimum(), master.getMaximum()));
        }
    }

    private static float clamp(float v, float lo, float hi) {
        return Float.isNaN(v) ? lo : Math.max(lo, Math.min(hi, v));
    }

    private static void log(String line) { System.out.println("host audio: " + line); }
}
