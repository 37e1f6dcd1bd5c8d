#pragma once
// What a wasm build run by node cannot do: start threads or child processes (fork, spawn,
// resource limits). Tests that need them say so and are skipped there.
#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#define VANTREL_SKIP_ON_WASM(why) GTEST_SKIP() << "not in a wasm build: " << (why)
#else
#define VANTREL_SKIP_ON_WASM(why) (void)0
#endif
