#pragma once
// ExitSequence: what every end of a run does before its runtime is torn down, shared by the
// desktop (windowed and headless) and the phone library. Requests still in flight are
// cancelled and the HTTP worker is stopped and joined, so no thread is left inside libcurl while
// the runtime goes (or the library is unloaded) and the TLS library's exit handlers run; then
// the save writer finishes its queue, so the last saves are on disk.
//
// Main thread. Idempotent: a later request starts a new HTTP worker.
namespace vt {

class ExitSequence {
public:
    static void beforeTeardown();
};

}  // namespace vt
