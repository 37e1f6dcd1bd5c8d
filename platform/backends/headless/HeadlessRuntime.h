#pragma once
// HeadlessRuntime: runs the game with no window and no sound device. It exists so tests, soak
// runs and benchmarks can drive the real game frame by frame as fast as the CPU allows.
//
// It makes the GL view (a frame size in pixels), installs itself into the director with a
// renderer (a NullRenderer it owns, or one passed in that the caller keeps alive) and keeps a
// RecordingAudioEngine as the audio instance. Frames are exactly 1/60 s. The destructor resets
// the director and removes the audio instance it installed. Going to the background and the
// destructor wait for the FileWriter: what the game saved is on disk when they return.
#include <memory>

#include "app/AppLifecycle.h"
#include "app/SteppedFrames.h"
#include "base/Types.h"

namespace vt {

class Application;
class GLView;
class NullRenderer;
class RecordingAudioEngine;
class Renderer;

class HeadlessRuntime {
public:
    static constexpr float FRAME_SECONDS = SteppedFrames::SECONDS;

    // `app` is not owned and must outlive the runtime.
    HeadlessRuntime(Application& app, Size frameSize, Renderer* renderer = nullptr);
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    // Runs applicationDidFinishLaunching once; returns its answer.
    bool launch();
    bool isLaunched() const { return lifecycle_.isLaunched(); }

    // One frame of 1/60 s; false once the director was asked to end.
    bool stepFrame();
    // Steps up to `frames` frames; returns how many ran.
    unsigned stepFrames(unsigned frames);
    // Frames stepped since construction (also while the animation is stopped).
    unsigned getFrameNumber() const { return frameNumber_; }

    // Touches in design units (origin bottom-left of the design area).
    void touchDown(int id, Vec2 design);
    void touchMove(int id, Vec2 design);
    void touchUp(int id, Vec2 design);
    void touchCancel(int id, Vec2 design);

    // Life-cycle notifications as a phone delivers them; repeated ones are ignored.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return lifecycle_.isInBackground(); }

    GLView* getView() const { return view_; }
    Renderer& getRenderer() const { return *renderer_; }
    // Draws with `renderer` (kept alive by the caller) from the next frame on; null: the
    // runtime's own null renderer. Lets a caller launch the game before its GL context exists.
    void setRenderer(Renderer* renderer);
    // The runtime's own null renderer while it is the one drawing, else null.
    NullRenderer* getNullRenderer() const;
    RecordingAudioEngine& getAudio() const { return *audio_; }

private:
    std::unique_ptr<NullRenderer> ownRenderer_;
    Renderer* renderer_;
    std::unique_ptr<RecordingAudioEngine> audio_;
    GLView* view_;
    AppLifecycle lifecycle_;
    unsigned frameNumber_ = 0;
};

}  // namespace vt
