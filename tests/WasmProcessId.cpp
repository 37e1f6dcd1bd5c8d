// A wasm build's getpid() is always the same number; tests name their scratch folders after it,
// so tests that node runs side by side would share them. This gives node's own process id.
#include <emscripten.h>
#include <unistd.h>

EM_JS(int, vantrelNodeProcessId, (), { return typeof process != = 'undefined' ? process.pid : 42; });

extern "C" pid_t getpid(void) {
    return vantrelNodeProcessId();
}
