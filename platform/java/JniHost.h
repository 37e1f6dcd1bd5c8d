#pragma once
// The Java host reached through JNI, once a Java VM has loaded the game library.
//
// Each call: find the class (through the class loader of the host, so threads that the native
// side attached find it too), find the static method, convert the arguments, call, convert a
// returned string to UTF-8, release every local reference, and turn a pending Java exception
// into a log line. Classes and method ids are cached; the cache is guarded, so any thread may
// call.
#include <jni.h>

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "java/JavaHost.h"

namespace vt {

class JniHost : public JavaHost {
public:
    static JniHost& getInstance();

    // From JNI_OnLoad. Keeps the VM and the class loader of `anchorClass` (slashed name, may be
    // nullptr), which is the one that can see the host's classes.
    static void setJavaVM(JavaVM* vm, const char* anchorClass);
    // Forgets the VM (JNI_OnUnload); calls then go to the desktop host.
    static void clearJavaVM();
    static bool isAttached();
    // The calling thread's JNIEnv, attaching the thread when the VM does not know it yet (it is
    // detached again when the thread ends). nullptr when no VM is set or attaching failed.
    static JNIEnv* getEnv();

    // Java string → UTF-8 (standard, not JNI's modified form); "" for null.
    static std::string toUtf8(JNIEnv* env, jstring s);
    // A text the host hands to a native (a folder, an address), as toUtf8. One holding a NUL
    // byte would be cut by the first C string made from it: it is logged, naming `what`, and
    // gives "", as a missing value does.
    static std::string toUtf8Checked(JNIEnv* env, jstring s, const char* what);
    // UTF-8 → new local Java string; nullptr (and a cleared exception) when out of memory.
    static jstring newString(JNIEnv* env, std::string_view utf8);

    JavaResult callStatic(const JavaCall& call, JavaReturn result) override;

private:
    JniHost() = default;
    jclass findClass(JNIEnv* env, const std::string& slashedName);
    jmethodID findMethod(JNIEnv* env, jclass cls, const JavaCall& call);
    void dropCaches(JNIEnv* env);

    std::mutex mutex_;
    jobject classLoader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
    std::unordered_map<std::string, jclass> classes_;  // global references
    std::unordered_map<std::string, jmethodID> methods_;
};

}  // namespace vt
