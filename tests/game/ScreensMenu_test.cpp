// The pause menu as a player uses it: the pause button opens it, a touch elsewhere closes it,
// the sound button mutes and unmutes with the click only on the way off, and replay starts a
// new game in the same play scene without the result screens.
#include "ScreensTestSupport.h"

#include "Block.h"
#include "scene/Button.h"

namespace screenstest {
namespace {

// Drives the pause menu with touches at fixed screen points and checks the engine's flags, the
// buttons' places and the sounds asked for. A test starts a game, stores the scene that reachPlay
// returns, opens the menu and touches one of its buttons or the board. Clicks are counted in
// sounds and music requests in the runtime's audio log; these are cleared separately, so a test
// first clears the record it is about to count. The parameterised test at the end follows the
// buttons' slide on four frame sizes.
class MenuTest : public ScreensTest {
protected:
    void open() {
        tap(pausePoint);
        frames(30);  // the buttons slide in and bounce in 0.4 s
    }
    // Reads through scene, which is null until a test has stored a play scene, so it may be called
    // only after that check.
    PlayMenuLayer* menu() const { return scene->menuLayer; }
    int requests(Kind kind) const { return count(kind); }

    PlayScene* scene = nullptr;
    // These points hold for the 640 by 1136 frame. The closed buttons wait at the pause button's
    // height, 1059, and the open ones rest below it, replay 85 lower at 974. Other frames take
    // their places from MenuPlace.
    vt::Vec2 pausePoint{566, 1059};
    vt::Vec2 replayPoint{566, 974};
    vt::Vec2 soundPoint{566, 890};
};

TEST_F(MenuTest, PauseOpensTheMenuAndATouchElsewhereClosesIt) {
    start({640, 1136}, freshGame());
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(menu()->isVisible());
    GameEngine* engine = GameEngine::getInstance();
    sounds.clear();

    open();
    EXPECT_TRUE(engine->paused);
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_TRUE(menu()->isOpen());
    EXPECT_EQ(played("res/sounds/button.mp3"), 1);
    EXPECT_EQ(menu()->getReplayButton()->getPosition(), replayPoint);

    // A touch on a tray piece while the menu is open lifts nothing; lifting the finger closes it.
    const vt::Vec2 slot = engine->traySlotPosition(0);
    Block* piece = engine->trayBlocks[0];
    ASSERT_NE(piece, nullptr);
    runtime->touchDown(0, slot);
    runtime->stepFrame();
    // The finger moves 200 here, five times the 40 that lifts the piece further down. A dragBlock
    // that is still null therefore shows that the open menu kept the touch from the board, not
    // that the move was too short.
    runtime->touchMove(0, slot + vt::Vec2(0, 200));
    runtime->stepFrame();
    EXPECT_EQ(scene->coreLayer->dragBlock, nullptr);
    EXPECT_EQ(piece->getPosition(), piece->homePosition);
    runtime->touchUp(0, slot + vt::Vec2(0, 200));
    runtime->stepFrame();
    // The flags change with the release itself, so they are checked after one frame. Visibility is
    // checked 30 frames later, when the buttons have had time to slide back up to the pause
    // button's height.
    EXPECT_FALSE(engine->paused);
    EXPECT_FALSE(menu()->isOpen());
    frames(30);
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_EQ(menu()->getReplayButton()->getPositionY(), 1059);

    // With the menu closed the board takes the piece again.
    runtime->touchDown(0, slot);
    runtime->stepFrame();
    runtime->touchMove(0, slot + vt::Vec2(0, 40));
    runtime->stepFrame();
    EXPECT_EQ(scene->coreLayer->dragBlock, piece);
    runtime->touchUp(0, slot + vt::Vec2(0, 40));
    frames(30);
}

TEST_F(MenuTest, SoundOffClicksAndPausesMusicSoundOnResumesItSilently) {
    start({640, 1136}, freshGame());
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    GameEngine* engine = GameEngine::getInstance();
    EXPECT_TRUE(runtime->getAudio().isBackgroundMusicPlaying());

    open();
    sounds.clear();
    // The audio log still holds the requests made since the start, so it is emptied to let the
    // counts below cover this one tap.
    runtime->getAudio().clear();
    tap(soundPoint);
    EXPECT_TRUE(engine->mute);
    EXPECT_EQ(played("res/sounds/button.mp3"), 1) << "the click is heard on the way off";
    EXPECT_EQ(requests(Kind::PAUSE_MUSIC), 1);
    EXPECT_FALSE(runtime->getAudio().isBackgroundMusicPlaying());
    EXPECT_FALSE(engine->paused);
    EXPECT_FALSE(menu()->isOpen()) << "the menu closes after the change";

    frames(30);
    open();  // muted: the pause button is silent too
    EXPECT_TRUE(engine->paused);
    sounds.clear();
    runtime->getAudio().clear();
    tap(soundPoint);
    EXPECT_FALSE(engine->mute);
    EXPECT_TRUE(sounds.empty()) << "no click when switching the sound on";
    // Resume and play are told apart on purpose: a play request would start the track anew, while
    // the music paused by muting has to continue. The next test covers the other case, where no
    // music was started and a play request is right.
    EXPECT_EQ(requests(Kind::RESUME_MUSIC), 1);
    EXPECT_EQ(requests(Kind::PLAY_MUSIC), 0) << "the paused music resumes where it was";
    EXPECT_TRUE(runtime->getAudio().isBackgroundMusicPlaying());
    EXPECT_EQ(runtime->getAudio().getBackgroundMusicFile(), "res/sounds/background.mp3");
    EXPECT_FALSE(engine->paused);
}

TEST_F(MenuTest, SoundOnStartsTheMusicWhenNoneWasPlaying) {
    start({640, 1136}, freshGame(true));
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(runtime->getAudio().isBackgroundMusicPlaying()) << "a muted game starts silent";
    open();
    runtime->getAudio().clear();
    tap(soundPoint);
    EXPECT_FALSE(GameEngine::getInstance()->mute);
    EXPECT_EQ(requests(Kind::PLAY_MUSIC), 1);
    EXPECT_TRUE(runtime->getAudio().isBackgroundMusicPlaying());
}

TEST_F(MenuTest, SoundOffDuringTheBufferStopsItsLoopSoundOnStartsItAgain) {
    start({640, 1136}, freshGame());
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    GameEngine* engine = GameEngine::getInstance();
    engine->addPower(100);
    ASSERT_TRUE(engine->bufferOn);
    // Whether the looping buffer sound is playing: asked after the last stop of all effects.
    auto loopPlaying = [this] {
        // Replays the log in order and keeps the last word. A looped play followed by a stop of
        // all effects gives false, and a further looped play gives true again. A play of the same
        // file without the loop flag does not count.
        bool playing = false;
        for (const auto& r : runtime->getAudio().requests()) {
            if (r.kind == Kind::STOP_ALL_EFFECTS)
                playing = false;
            if (r.kind == Kind::PLAY_EFFECT && r.file == "res/sounds/buffer_middle.mp3" && r.loop)
                playing = true;
        }
        return playing;
    };
    ASSERT_TRUE(loopPlaying());

    open();
    // Only sounds is cleared in this test. loopPlaying reads the whole audio log, and emptying
    // that would lose the request that started the loop, so the check after muting would pass
    // without proving anything.
    sounds.clear();
    tap(soundPoint);
    ASSERT_TRUE(engine->mute);
    EXPECT_FALSE(loopPlaying()) << "muting silences the buffer's loop at once";
    EXPECT_EQ(played("res/sounds/button.mp3"), 1) << "the click is still heard";
    // One more second with the buffer still on: its running must not bring the loop back while the
    // game is muted.
    frames(60);
    EXPECT_FALSE(loopPlaying());

    open();
    tap(soundPoint);
    ASSERT_FALSE(engine->mute);
    ASSERT_TRUE(engine->bufferOn);
    EXPECT_TRUE(loopPlaying()) << "the buffer still runs: its loop is heard again";
    // The buffer's end stops the loop as usual.
    ASSERT_TRUE(stepUntil([engine] { return !engine->bufferOn; }, 1300));
    EXPECT_FALSE(loopPlaying());
}

TEST_F(MenuTest, ReplayRestartsInTheSameSceneWithoutResultScreens) {
    start({640, 1136}, freshGame());
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    GameEngine* engine = GameEngine::getInstance();
    // Something to throw away: a few cells and points.
    engine->_score = 77;
    open();
    sounds.clear();
    runtime->getAudio().clear();
    tap(replayPoint);
    EXPECT_FALSE(engine->paused);
    EXPECT_FALSE(menu()->isOpen());
    EXPECT_EQ(engine->_score, 0);
    EXPECT_EQ(engine->getGameState(), GameEngine::Play);
    EXPECT_EQ(played("res/sounds/replay.mp3"), 1);
    // One stop and one play request mean that the music starts over, unlike the sound button,
    // which resumes it.
    EXPECT_EQ(requests(Kind::STOP_MUSIC), 1);
    EXPECT_EQ(requests(Kind::PLAY_MUSIC), 1);
    int tray = 0;
    for (Block* piece : engine->trayBlocks) tray += piece != nullptr;
    EXPECT_EQ(tray, 3);

    // The scene is compared in each of the 120 frames, two seconds, because a result screen that
    // came and went in between would not show in a single check at the end.
    for (int i = 0; i < 120; ++i) {
        runtime->stepFrame();
        ASSERT_EQ(running<PlayScene>(), scene) << "frame " << i;
    }
    EXPECT_EQ(played("res/sounds/finishLayer.mp3") + played("res/sounds/best.mp3"), 0);
}

TEST_F(MenuTest, AGameThatEndsWhileTheMenuIsOpenLeavesTheNextGameUnpaused) {
    start({640, 1136}, freshGame());
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    GameEngine* engine = GameEngine::getInstance();
    open();
    ASSERT_TRUE(engine->paused);
    // As when the last clear of a game ends under the open menu.
    engine->changeToState(GameEngine::CannotDrop);
    // Either result screen will do, since this test is about the pause flag and not about the
    // score.
    ASSERT_TRUE(stepUntil([this] { return running<PlayFinishScene>() || running<PlayBestScene>(); }, 400));
    EXPECT_FALSE(engine->paused);

    frames(40);
    // The two getLayer calls return different layer types, so both are cast to their common base
    // to fit one conditional expression.
    PlayBaseLayer* result = running<PlayFinishScene>()
                                ? static_cast<PlayBaseLayer*>(running<PlayFinishScene>()->getLayer())
                                : static_cast<PlayBaseLayer*>(running<PlayBestScene>()->getLayer());
    vt::Node* restart = result->getMembers().at("restartButton");
    tap(restart->convertToWorldSpace(
        vt::Vec2(restart->getContentSize().width / 2, restart->getContentSize().height / 2)));
    ASSERT_TRUE(stepUntil([this] { return running<PlayScene>() != nullptr; }, 120));
    // The restart made another play scene. menu() reads through this pointer, so it must be
    // renewed before the menu is used again.
    scene = running<PlayScene>();
    frames(2);
    open();
    EXPECT_TRUE(engine->paused) << "the first press of pause opens the menu";
    EXPECT_TRUE(menu()->isOpen());
}

// Expected places for one frame size. In each row the replay button rests 85 below its hidden
// height and the palette button 252 below replay, as in 1059, 974 and 722. The taller frames shift
// all three heights by the same amount, and the 1440 by 2272 frame changes only x.
struct MenuPlace {
    vt::Size frame;
    float x, replayShown, hidden, paletteShown;
};

class MenuPlaces : public MenuTest, public testing::WithParamInterface<MenuPlace> {};

TEST_P(MenuPlaces, ButtonsSlideFromAboveAndBounce) {
    const MenuPlace& c = GetParam();
    start(c.frame, freshGame());
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    vt::Button* replay = menu()->getReplayButton();
    vt::Button* palette = menu()->getPaletteButton();
    EXPECT_FLOAT_EQ(scene->pauseButton->getPositionX(), c.x);
    EXPECT_FLOAT_EQ(scene->pauseButton->getPositionY(), c.hidden);
    tap({c.x, c.hidden});
    // The tap's second frame is the first of the slide; 0.2 s more ends it, 0.1 s the bounce.
    frames(11);
    // The slide's first frame fell inside the tap, so eleven more make twelve, or 0.2 s at 60
    // frames per second.
    EXPECT_NEAR(replay->getPositionY(), c.replayShown, 0.01f);
    EXPECT_FLOAT_EQ(replay->getPositionX(), c.x);
    EXPECT_NEAR(palette->getPositionY(), c.paletteShown, 0.01f);
    EXPECT_FLOAT_EQ(palette->getPositionX(), c.x);
    frames(6);
    // Six frames later the bounce is at its top, 10 above the resting place, so 974 reads 984.
    // Another six bring the button back.
    EXPECT_NEAR(replay->getPositionY(), c.replayShown + 10, 0.01f);
    EXPECT_NEAR(palette->getPositionY(), c.paletteShown + 10, 0.01f);
    frames(6);
    EXPECT_NEAR(replay->getPositionY(), c.replayShown, 0.01f);
    EXPECT_NEAR(palette->getPositionY(), c.paletteShown, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Frames, MenuPlaces,
                         testing::Values(MenuPlace{{640, 1136}, 566, 974, 1059, 722},
                                         MenuPlace{{1080, 2160}, 566, 1044, 1129, 792},
                                         MenuPlace{{1125, 2436}, 566, 1134, 1219, 882},
                                         MenuPlace{{1440, 2272}, 666, 974, 1059, 722}));

}  // namespace
}  // namespace screenstest
