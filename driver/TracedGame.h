#pragma once
// TracedGame: the game with a WindowTrace attached at start-up, once the runtime's audio engine
// is in place (the window's, the page's). Not owned: the trace must outlive the game.
#include "GameApplication.h"
#include "WindowTrace.h"

class TracedGame : public GameApplication {
public:
    explicit TracedGame(WindowTrace& trace) : trace_(trace) {}
    bool applicationDidFinishLaunching() override;

private:
    WindowTrace& trace_;
};
