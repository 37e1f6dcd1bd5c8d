#pragma once
// What every run of the desktop executable prepares before the game starts, windowed or
// headless: the content folder, the data folder, the telemetry address, the project's page (for
// the rate button) and the host's answers, shown on screen.
#include "CommandLine.h"

// False (logged) when the content or data folder cannot be used, or another game holds the
// data folder (the lock lasts until this process ends).
bool prepareRuntime(const CommandLine& options);
