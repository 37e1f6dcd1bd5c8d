package com.vantrel.game;

/**
 * What plays the game's sound for {@link HostAudio}: a sound pool and a media player on a phone,
 * {@link DesktopAudio} on a desktop JVM. Paths are full file paths. Called on the game's main (GL)
 * thread; a file that cannot be played is the player's to log, never an exception.
 */
public interface AudioPlayer {
    /** Plays nothing and answers "not played", "not playing". */
    AudioPlayer SILENT = new AudioPlayer() {
        @Override public void preloadEffect(String path) {}
        @Override public void preloadBackgroundMusic(String path) {}
        @Override public int playEffect(String path, boolean loop, float pitch, float pan, float gain) { return 0; }
        @Override public void stopEffect(int id) {}
        @Override public void stopAllEffects() {}
        @Override public void playBackgroundMusic(String path, boolean loop) {}
        @Override public void stopBackgroundMusic() {}
        @Override public void pauseBackgroundMusic() {}
        @Override public void resumeBackgroundMusic() {}
        @Override public boolean isBackgroundMusicPlaying() { return false; }
    };

    void preloadEffect(String path);
    void preloadBackgroundMusic(String path);
    /**
     * Starts an effect: pitch 1 unchanged, pan -1 (left) .. 1 (right), gain 0 .. 1.
     * Returns its id (greater than 0), or 0 when it did not play.
     */
    int playEffect(String path, boolean loop, float pitch, float pan, float gain);
    void stopEffect(int id);
    void stopAllEffects();
    /** One music stream at a time: a new one replaces the last. */
    void playBackgroundMusic(String path, boolean loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /** True after play or resume until stop, pause, or the end of music played once. */
    boolean isBackgroundMusicPlaying();
}
