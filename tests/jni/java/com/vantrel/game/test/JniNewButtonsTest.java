package com.vantrel.game.test;

import com.vantrel.game.DesktopAudio;
import com.vantrel.game.HostAudio;
import com.vantrel.game.VantrelActivity;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;

/**
 * The hint button, the pause menu's statistics page and its palette button through the phone
 * library's natives, by touch as a phone delivers it: one hint spent for a double tap, the page
 * opened and closed once, the palette switched; the saved game and the settings on disk say so
 * once the host pauses, and the host's audio hears each button's one click.
 * Arguments: a scratch directory, the content directory, the script and the saved game.
 */
public final class JniNewButtonsTest {
    private JniNewButtonsTest() {}

    public static void main(String[] args) throws Exception {
        String scratch = Check.freshDirectory(args[0]);
        TestHost host = new TestHost();
        host.firstLaunch = false;
        VantrelActivity.setServices(host);
        DesktopAudio audio = new DesktopAudio(false);
        HostAudio.setPlayer(audio);
        String data = Check.freshDirectory(scratch + "/data");
        Files.copy(Path.of(args[3]), Path.of(data, "game.json"), StandardCopyOption.REPLACE_EXISTING);
        NativeProbe.seed(7);
        VantrelActivity.nativeInit(640, 1136, data, args[1]);
        Check.isTrue("start-up succeeds", VantrelActivity.nativeStart());
        ScriptPlayer.play(Path.of(args[2]));
        VantrelActivity.nativeOnPause();

        String game = Files.readString(Path.of(data, "game.json"));
        Check.isTrue("one hint spent, in the saved game: " + game, game.contains("\"hintsLeft\":2"));
        Check.equal("the high-contrast palette is kept", 1, Check.settingOnDisk(data, "cellPalette"));
        List<String> effects = new ArrayList<>();
        for (DesktopAudio.Call c : audio.calls()) {
            if (c.op.equals("playEffect") && c.path.contains("/res/sounds/"))
                effects.add(c.path.substring(c.path.lastIndexOf('/') + 1));
        }
        // The hint, the pause button, the statistics button, the page's close, the palette.
        Check.equal("each button clicks once",
                List.of("button.mp3", "button.mp3", "button.mp3", "block_down.mp3", "button.mp3"),
                effects.subList(effects.indexOf("button.mp3"), effects.size()));
        VantrelActivity.nativeDestroy();
        Check.finish("JniNewButtonsTest");
    }
}
