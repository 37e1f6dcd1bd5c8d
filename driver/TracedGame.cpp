/*
 * Hooks the trace in before the base start-up, whose result it returns.
 */
#include "TracedGame.h"

bool TracedGame::applicationDidFinishLaunching() {
    trace_.attach();
    return GameApplication::applicationDidFinishLaunching();
}
