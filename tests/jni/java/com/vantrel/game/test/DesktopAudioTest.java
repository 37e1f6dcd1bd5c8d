package com.vantrel.game.test;

import com.vantrel.game.DesktopAudio;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The desktop JVM's audio player without the game: ids, the music's state as the game reads it,
 * the record of every call in order, and no exception from a file it cannot decode (an MP3) or
 * can (a WAV, played where there is a sound device). Argument: a scratch directory.
 */
public final class DesktopAudioTest {
    private DesktopAudioTest() {}

    public static void main(String[] args) throws Exception {
        Path dir = Path.of(Check.freshDirectory(args[0]));
        String mp3 = dir.resolve("not-decodable.mp3").toString();
        Files.write(Path.of(mp3), new byte[] {(byte) 0xff, (byte) 0xfb, 0x10, 0x00});
        String wav = writeWav(dir.resolve("beep.wav").toFile());

        for (boolean play : new boolean[] {false, true}) {
            DesktopAudio audio = new DesktopAudio(play);
            String mode = play ? "playing: " : "recording: ";
            Check.isTrue(mode + "silent at first", !audio.isBackgroundMusicPlaying());
            audio.resumeBackgroundMusic();
            Check.isTrue(mode + "resume without music plays nothing", !audio.isBackgroundMusicPlaying());
            audio.playBackgroundMusic(mp3, true);
            Check.isTrue(mode + "music plays", audio.isBackgroundMusicPlaying());
            audio.pauseBackgroundMusic();
            Check.isTrue(mode + "paused", !audio.isBackgroundMusicPlaying());
            audio.resumeBackgroundMusic();
            Check.isTrue(mode + "resumed", audio.isBackgroundMusicPlaying());
            int first = audio.playEffect(wav, false, 1.5f, -0.5f, 0.25f);
            int second = audio.playEffect(mp3, true, 1, 0, 1);
            Check.equal(mode + "ids from 1", 1, first);
            Check.equal(mode + "then 2", 2, second);
            audio.stopEffect(second);
            audio.stopAllEffects();
            audio.stopBackgroundMusic();
            Check.isTrue(mode + "stopped", !audio.isBackgroundMusicPlaying());

            List<String> ops = new ArrayList<>();
            for (DesktopAudio.Call c : audio.calls()) ops.add(c.toString());
            Check.equal(mode + "every call in order", List.of(
                    "resumeBackgroundMusic()",
                    "playBackgroundMusic(" + mp3 + ",true)",
                    "pauseBackgroundMusic()",
                    "resumeBackgroundMusic()",
                    "playEffect(" + wav + ",false,1.5,-0.5,0.25)=1",
                    "playEffect(" + mp3 + ",true,1.0,0.0,1.0)=2",
                    "stopEffect(2)",
                    "stopAllEffects()",
                    "stopBackgroundMusic()"), ops);
            audio.clear();
            Check.isTrue(mode + "clear forgets the calls", audio.calls().isEmpty());
        }
        Check.finish("DesktopAudioTest");
    }

    // A tenth of a second of a quiet 440 Hz tone, 16-bit mono PCM at 8 kHz.
    private static String writeWav(File f) throws Exception {
        int rate = 8000, samples = 800;
        java.nio.ByteBuffer b = java.nio.ByteBuffer.allocate(44 + samples * 2).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        b.put("RIFF".getBytes("US-ASCII")).putInt(36 + samples * 2).put("WAVE".getBytes("US-ASCII"));
        b.put("fmt ".getBytes("US-ASCII")).putInt(16).putShort((short) 1).putShort((short) 1).putInt(rate)
                .putInt(rate * 2).putShort((short) 2).putShort((short) 16);
        b.put("data".getBytes("US-ASCII")).putInt(samples * 2);
        for (int i = 0; i < samples; i++) b.putShort((short) (2000 * Math.sin(2 * Math.PI * 440 * i / rate)));
        Files.write(f.toPath(), b.array());
        return f.getPath();
    }
}
