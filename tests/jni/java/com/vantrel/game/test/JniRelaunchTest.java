package com.vantrel.game.test;

import com.vantrel.game.DesktopAudio;
import com.vantrel.game.HostAudio;
import com.vantrel.game.VantrelActivity;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;

/**
 * A phone keeps the library loaded while its activity is made again, so the natives start the
 * game more than once in one process. The script's first placement is played, the activity is
 * made again without ending the game (nativeInit, nativeStart) and the other two placements
 * follow; the old activity's end comes late and must end nothing: the game plays and saves on
 * until the new activity's end. Started again on the same saved game, it must play the whole
 * script as the first start did. Natives that come after the end do nothing.
 * Arguments: a scratch directory, the content directory, the script and its saved game.
 */
public final class JniRelaunchTest {
    private static final long SEED = 7;

    private JniRelaunchTest() {}

    private static void start(String data, String content) {
        VantrelActivity.nativeInit(640, 1136, data, content);
        NativeProbe.seed(SEED);
        Check.isTrue("start-up succeeds", VantrelActivity.nativeStart());
    }

    public static void main(String[] args) throws Exception {
        Path scratch = Path.of(Check.freshDirectory(args[0]));
        String content = args[1];
        Path script = Path.of(args[2]);
        Path game = Path.of(args[3]);
        // The script up to its first pause menu holds the first placement alone.
        List<String> lines = Files.readAllLines(script);
        int split = 0;
        while (split < lines.size() && !lines.get(split).startsWith("# Pause menu")) ++split;
        Check.isTrue("the script has a first placement and more after it", split > 0 && split < lines.size());
        Path first = Files.write(scratch.resolve("first.script"), lines.subList(0, split));
        Path rest = Files.write(scratch.resolve("rest.script"), lines.subList(split, lines.size()));

        VantrelActivity.setServices(new TestHost());
        HostAudio.setPlayer(new DesktopAudio(false));
        String data = Files.createDirectories(scratch.resolve("data")).toString();
        Files.copy(game, Path.of(data, "game.json"), StandardCopyOption.REPLACE_EXISTING);
        start(data, content);
        ScriptPlayer.play(first);
        Check.equal("the single cell filled row 0 and cleared it (7 + 1 - 8)", 0, NativeProbe.occupiedCells());

        // The activity made again while the game runs: it plays on.
        start(data, content);
        ScriptPlayer.play(rest);
        Check.equal("after the new activity, the two bars were placed (2 + 3 cells)", 5, NativeProbe.occupiedCells());

        // The old activity's end arrives after the new one's start: the game goes on and saves.
        Path saved = Path.of(data, "game.json");
        VantrelActivity.nativeDestroy();
        Files.delete(saved);
        VantrelActivity.nativeOnPause();
        Check.isTrue("after the old activity's end the game still saves when hidden", Files.exists(saved));
        Check.isTrue("after the old activity's end the game is launched still", NativeProbe.gameLaunched());
        VantrelActivity.nativeOnResume();
        VantrelActivity.nativeStepFrames(30);
        Check.equal("after the old activity's end the board is still the new one's", 5,
                NativeProbe.occupiedCells());

        // The new activity's end ends the game; started again from the same saved game: a cold start.
        VantrelActivity.nativeDestroy();
        Files.delete(saved);
        VantrelActivity.nativeOnPause();
        Check.isTrue("the new activity's end ended the game: nothing saves it", !Files.exists(saved));
        Check.isTrue("an ended game is not launched", !NativeProbe.gameLaunched());
        Files.copy(game, Path.of(data, "game.json"), StandardCopyOption.REPLACE_EXISTING);
        start(data, content);
        Check.equal("the saved game is loaded again", 7, NativeProbe.occupiedCells());
        ScriptPlayer.play(script);
        Check.equal("the second start places all three pieces (7 + 1 - 8 + 2 + 3 cells)", 5,
                NativeProbe.occupiedCells());

        // And once more after the whole exit, saves on disk: the next start resumes them.
        VantrelActivity.nativeStepFrames(130);
        VantrelActivity.nativeDestroy();
        start(data, content);
        VantrelActivity.nativeStepFrames(200);
        Check.equal("a start after the exit resumes the saved board", 5, NativeProbe.occupiedCells());
        VantrelActivity.nativeDestroy();

        // A host that goes on calling after the end: every native is refused, nothing is written.
        Files.delete(saved);
        VantrelActivity.nativeTouch(0, 1, 320f, 600f);
        VantrelActivity.nativeTouch(2, 1, 320f, 600f);
        VantrelActivity.nativeSurfaceChanged(640, 1136);
        Check.isTrue("no frame to update after the end", !VantrelActivity.nativeUpdateFrame());
        VantrelActivity.nativeDrawFrame();
        VantrelActivity.nativeStepFrames(10);
        VantrelActivity.nativeOnPause();
        VantrelActivity.nativeOnResume();
        VantrelActivity.foregroundToJni();
        VantrelActivity.nativeDestroy();
        Check.isTrue("nothing saved a game after the end", !Files.exists(saved));
        Check.isTrue("the game is not launched after its end", !NativeProbe.gameLaunched());
        Check.finish("JniRelaunchTest");
    }
}
