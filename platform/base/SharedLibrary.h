#pragma once
// SharedLibrary: a shared library opened while the program runs (dlopen), for a library the
// program needs only sometimes, so that starting the program does not load it and everything
// under it. The library stays open for the life of the process: its threads may run until exit.
//
// Use: SharedLibrary lib("libfoo.so.1", "sound is off"); lib.find("foo_init", table.init); ...
//      then isComplete(). What fails (the library, or a name in it) is logged once, with `without`
//      saying what the program does without it. Both strings must outlive the object.
// Thread safety: one object on one thread at a time.
namespace vt {

class SharedLibrary {
public:
    SharedLibrary(const char* soname, const char* without);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // `into` gets the function `name` of the library, or null when it is missing (or the
    // library did not open).
    template <typename F>
    void find(const char* name, F& into) {
        into = reinterpret_cast<F>(symbol(name));
    }
    // The library opened and every name asked for was in it.
    bool isComplete() const { return handle_ != nullptr && !missing_; }

private:
    void* symbol(const char* name);

    const char* soname_;
    const char* without_;
    void* handle_ = nullptr;
    bool missing_ = false;
};

}  // namespace vt
