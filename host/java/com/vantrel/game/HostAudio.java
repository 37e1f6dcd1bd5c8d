package com.vantrel.game;

/**
 * The host's audio as the game calls it: static methods that libvantrel.so looks up by name
 * and signature, each handed to the installed {@link AudioPlayer}. The activity installs the
 * player of its platform; until then nothing sounds.
 */
public final class HostAudio {
    private static volatile AudioPlayer player = AudioPlayer.SILENT;

    private HostAudio() {}

    public static void setPlayer(AudioPlayer p) { player = p == null ? AudioPlayer.SILENT : p; }
    public static AudioPlayer getPlayer() { return player; }

    // --- called by the game on its main (GL) thread -------------------------------------------
    public static void preloadEffect(String path) { player.preloadEffect(path); }
    public static void preloadBackgroundMusic(String path) { player.preloadBackgroundMusic(path); }
    public static int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        return player.playEffect(path, loop, pitch, pan, gain);
    }
    public static void stopEffect(int id) { player.stopEffect(id); }
    public static void stopAllEffects() { player.stopAllEffects(); }
    public static void playBackgroundMusic(String path, boolean loop) { player.playBackgroundMusic(path, loop); }
    public static void stopBackgroundMusic() { player.stopBackgroundMusic(); }
    public static void pauseBackgroundMusic() { player.pauseBackgroundMusic(); }
    public static void resumeBackgroundMusic() { player.resumeBackgroundMusic(); }
    public static boolean isBackgroundMusicPlaying() { return player.isBackgroundMusicPlaying(); }
}
