#pragma once
// The rules engine's state as JSON members, for the trace's "dump" lines.
#include "Trace.h"

// Writes "engine": {...}, the running scene's class ("scene") among its members, into an open
// object.
void writeEngineDump(Trace::Writer& w);
