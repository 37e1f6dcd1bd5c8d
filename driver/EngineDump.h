#pragma once
// The rules engine's state as JSON members, for the trace's "dump" lines.
#include "Trace.h"

// Writes "engine": {...} and "scene" into an open object.
void writeEngineDump(Trace::Writer& w);
