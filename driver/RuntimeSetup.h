#pragma once
// What every run prepares before the game starts (the desktop executable windowed or headless,
// the page): the content folder, the data folder, the telemetry address, the project's page (for
// the rate button) and the host's answers, shown on screen.
#include "CommandLine.h"

// False (logged) when the content or data folder cannot be used, or another game holds the
// data folder (the lock lasts until this process ends).
bool prepareRuntime(const CommandLine& options);
