// A wasm build's getpid() is always the same number; tests name their scratch folders after it,
// so tests that node runs side by side would share them. This gives node's own process id.
#include <emscripten.h>
#include <unistd.h>

// clang-format off
EM_JS(int, vantrelNodeProcessId, (), { return typeof process == 'object' ? process.pid : 42; });
// clang-format on

extern "C" pid_t getpid(void) {
    return vantrelNodeProcessId();
}
