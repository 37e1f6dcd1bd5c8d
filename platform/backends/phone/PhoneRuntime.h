#pragma once
// PhoneRuntime: the game inside a phone's host application. The host owns the GL ES 2 surface,
// its context and the thread that draws it (an Android GLSurfaceView's renderer thread); every
// call here comes on that thread, which is the game's main thread.
//
// - surfaceCreated(): the host made a context and it is current. It may be the first or a new
//   one after the old was lost (a phone drops it in the background): every GL object (textures,
//   programs and their uniform locations) is made again from its source before the next frame.
// - surfaceChanged(): the surface has a new size in pixels (rotation, split screen).
// - drawFrame(): one frame, with the time since the previous one on a monotonic clock, clamped
//   like the desktop's, so a 90 or 120 Hz screen or dropped frames keep game time right.
// - updateFrame(): for a host that draws only on request (a surface view rendering when dirty):
//   the frame's update on the same clock, with no drawing; true when the frame changed and the
//   host should ask for a draw, whose drawFrame() then draws that frame without updating again.
//   A host calls it once a display frame, so timers and actions that become due get drawn.
// - stepFrames(): frames of exactly 1/60 s, for tests and tools that need repeatable time.
// Until the first surface exists frames run with the null renderer (start-up may come first).
// Going to the background and the destructor wait for the FileWriter: the saves are on disk.
//
// Dependencies: the gles2 renderer; no window system. The host's audio engine is passed in.
// Ownership: `app` is not owned and must outlive the runtime; the runtime owns view, renderers
// and audio engine and installs them into the director and AudioEngine. The host owns the
// context: the destructor forgets the GL names without deleting them, as it cannot know
// whether the host's context is still current. One at a time.
#include <functional>
#include <memory>

#include "app/AppLifecycle.h"
#include "app/SteppedFrames.h"
#include "base/Types.h"
#include "schedule/FrameClock.h"

namespace vt {

class Application;
class AudioEngine;
class GLRenderer;
class GLView;
class NullRenderer;

class PhoneRuntime {
public:
    static constexpr float FRAME_SECONDS = SteppedFrames::SECONDS;
    // A longer gap (a stall, a debugger stop) is not replayed as game time.
    static constexpr float LONGEST_FRAME_SECONDS = FrameClock::LONGEST_FRAME_SECONDS;
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    // `audio` may be null: the audio instance is then left as it is (the host installs its own).
    // `clock` defaults to the steady clock.
    PhoneRuntime(Application& app, Size framePixels, std::unique_ptr<AudioEngine> audio, Clock clock = {});
    ~PhoneRuntime();
    PhoneRuntime(const PhoneRuntime&) = delete;
    PhoneRuntime& operator=(const PhoneRuntime&) = delete;

    // Runs applicationDidFinishLaunching once; returns its answer.
    bool launch();
    bool isLaunched() const { return lifecycle_.isLaunched(); }

    // The host's context is current: (re)creates the GL renderer. False (logged) when the
    // context cannot draw; frames then run with the null renderer.
    bool surfaceCreated();
    void surfaceChanged(int widthPixels, int heightPixels);
    bool hasSurface() const { return glRenderer_ != nullptr; }

    // One frame of the real time since the previous one, always drawn (the host presents what
    // it leaves); false once the game asked to end.
    bool drawFrame();
    // The update of one frame of real time; true when it must be drawn (see above). A still
    // frame is left undrawn: the surface already shows it.
    bool updateFrame();
    // Steps up to `frames` frames of 1/60 s, drawing those that changed; returns how many ran.
    unsigned stepFrames(unsigned frames);
    // Frames run since construction, by either call.
    unsigned getFrameNumber() const { return frameNumber_; }
    // The time step of the last frame, in seconds.
    float getLastFrameSeconds() const { return lastFrameSeconds_; }

    // Life-cycle notifications as the host delivers them; repeated ones are ignored.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return lifecycle_.isInBackground(); }

    GLView* getView() const { return view_; }

private:
    bool runFrame(float seconds);
    // The host clock's time since the previous frame, clamped; restarts after a pause or steps.
    float nextFrameSeconds();

    Clock clock_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<NullRenderer> nullRenderer_;
    std::unique_ptr<GLRenderer> glRenderer_;
    GLView* view_;
    AppLifecycle lifecycle_;
    FrameClock frameClock_;
    float lastFrameSeconds_ = 0;
    unsigned frameNumber_ = 0;
    // updateFrame ran a frame that changed and its draw has not come yet.
    bool updatedUndrawn_ = false;
};

}  // namespace vt
