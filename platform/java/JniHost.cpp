/*
 * Reaches static Java methods through JNI. setJavaVM stores the VM and, given an anchor class, its
 * class loader, and has to come before any call can succeed. Each call then gets this thread's
 * environment, opens a local frame, resolves class and method through caches guarded by mutex_,
 * converts the arguments and invokes the method. Java exceptions are cleared and logged on the
 * way, because most JNI functions may not be called while one is pending.
 */
#include "java/JniHost.h"

#include <atomic>
#include <vector>

#include "base/Log.h"
#include "java/TextConversion.h"

namespace vt {

namespace {

std::atomic<JavaVM*> gVm{nullptr};

// Detaches, at thread exit, a thread that getEnv() attached.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
// Its vm stays null on threads that were already attached when getEnv ran, so those are not
// detached here.
thread_local ThreadAttachment tAttachment;

// Clears a pending exception and says what it was ("java.lang.NoSuchMethodError: share").
std::string takeException(JNIEnv* env) {
    jthrowable ex = env->ExceptionOccurred();
    if (!ex)
        return {};
    // Has to come before the lookups below, which are not allowed with an exception pending. The
    // local reference ex stays valid after it.
    env->ExceptionClear();
    std::string text = "unknown Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (throwable) {
        jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
            // toString is Java code and can throw as well; its text is used only when it did not,
            // and the fallback stays otherwise.
            if (!env->ExceptionCheck() && s)
                text = JniHost::toUtf8(env, s);
            env->ExceptionClear();
            if (s)
                env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(throwable);
    }
    env->ExceptionClear();
    env->DeleteLocalRef(ex);
    return text;
}

// ClassLoader.loadClass wants "java.lang.String" where FindClass wants "java/lang/String".
std::string dotted(std::string name) {
    for (char& c : name) {
        if (c == '/')
            c = '.';
    }
    return name;
}

// Pushes a local frame for the duration of one call, so every local reference made during
// it is released however the call ends.
class LocalFrame {
public:
    // Asks for room for 16 local references. A failed push leaves an OutOfMemoryError pending,
    // which is cleared here, and the destructor then must not pop a frame that was never pushed.
    explicit LocalFrame(JNIEnv* env) : env_(env), ok_(env->PushLocalFrame(16) == 0) {
        if (!ok_)
            env_->ExceptionClear();
    }
    ~LocalFrame() {
        if (ok_)
            env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_;
};

}  // namespace

JniHost& JniHost::getInstance() {
    static JniHost* host = new JniHost();  // never destroyed: its references live with the VM
    return *host;
}

// On a thread attached from native code, FindClass uses the system class loader, which does not
// know the application's classes on Android. Keeping the anchor's loader lets findClass resolve
// them from any thread, so call this where FindClass can see the anchor, such as in JNI_OnLoad.
void JniHost::setJavaVM(JavaVM* vm, const char* anchorClass) {
    gVm.store(vm);
    JniHost& self = getInstance();
    JNIEnv* env = getEnv();
    if (!env)
        return;
    std::lock_guard lock(self.mutex_);
    // References from an earlier setup go first; findClass would otherwise keep answering with
    // classes from the previous loader.
    self.dropCaches(env);
    if (!anchorClass)
        return;
    jclass anchor = env->FindClass(anchorClass);
    if (!anchor) {
        log("JNI: host class %s not found (%s); looking classes up with FindClass", anchorClass,
            takeException(env).c_str());
        return;
    }
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID getLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
    if (env->ExceptionCheck()) {
        log("JNI: no class loader for %s (%s)", anchorClass, takeException(env).c_str());
        loader = nullptr;
    }
    if (loader && loaderClass) {
        self.loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // Stored only once loadClass_ is known, since findClass tests classLoader_ alone before
        // using both. A global reference is needed because the local one is deleted below.
        if (self.loadClass_)
            self.classLoader_ = env->NewGlobalRef(loader);
    }
    // Clears what a failed lookup above may have left pending, before control goes back to the
    // caller.
    takeException(env);
    for (jobject o : {static_cast<jobject>(anchor), static_cast<jobject>(classClass),
                      static_cast<jobject>(loaderClass), loader}) {
        if (o)
            env->DeleteLocalRef(o);
    }
}

void JniHost::clearJavaVM() {
    JniHost& self = getInstance();
    // The caches go before the VM pointer is cleared: getEnv needs that pointer, and the global
    // references can only be deleted through an environment.
    if (JNIEnv* env = getEnv()) {
        std::lock_guard lock(self.mutex_);
        self.dropCaches(env);
    }
    gVm.store(nullptr);
}

// Call with mutex_ held. Method ids are not references, so they are just forgotten, together with
// the classes that kept them valid.
void JniHost::dropCaches(JNIEnv* env) {
    for (auto& [name, cls] : classes_) env->DeleteGlobalRef(cls);
    classes_.clear();
    methods_.clear();
    if (classLoader_)
        env->DeleteGlobalRef(classLoader_);
    classLoader_ = nullptr;
    loadClass_ = nullptr;
}

bool JniHost::isAttached() {
    return gVm.load() != nullptr;
}

// Gives the environment of the calling thread, attaching the thread if needed. The pointer belongs
// to that thread and must not be handed to another. Null means there is no VM or attaching failed.
JNIEnv* JniHost::getEnv() {
    JavaVM* vm = gVm.load();
    if (!vm)
        return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK)
        return env;
    if (got != JNI_EDETACHED) {
        log("JNI: GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("vantrel-native"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        log("JNI: could not attach this thread to the Java VM");
        return nullptr;
    }
    // Set only after a successful attach, so the thread detaches itself at exit. Later calls on it
    // find JNI_OK and return early.
    tAttachment.vm = vm;
    return env;
}

// Reads the UTF-16 units instead of using GetStringUTFChars, whose modified UTF-8 encodes NUL and
// characters beyond U+FFFF differently from standard UTF-8. A null string gives an empty one.
std::string JniHost::toUtf8(JNIEnv* env, jstring s) {
    if (!s)
        return {};
    const jsize n = env->GetStringLength(s);
    std::vector<jchar> units(static_cast<std::size_t>(n));
    if (n > 0)
        env->GetStringRegion(s, 0, n, units.data());
    const std::u16string u16(units.begin(), units.end());
    return TextConversion::utf16ToUtf8(u16.data(), u16.size());
}

std::string JniHost::toUtf8Checked(JNIEnv* env, jstring s, const char* what) {
    std::string text = toUtf8(env, s);
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        log("JNI: %s from the host holds a NUL byte at offset %zu; ignored", what, nul);
        return {};
    }
    return text;
}

// Returns a local reference the caller must release, directly or through a frame. On failure it
// returns null with the exception already cleared.
jstring JniHost::newString(JNIEnv* env, std::string_view utf8) {
    const std::u16string u16 = TextConversion::utf8ToUtf16(utf8);
    const std::vector<jchar> units(u16.begin(), u16.end());
    jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!s)
        takeException(env);
    return s;
}

// Call with mutex_ held. The result is a global reference owned by classes_, so callers must not
// delete it. Failures are not cached, and the next call looks again.
jclass JniHost::findClass(JNIEnv* env, const std::string& slashedName) {
    if (auto it = classes_.find(slashedName); it != classes_.end())
        return it->second;
    jclass local = nullptr;
    if (classLoader_) {
        jstring name = newString(env, dotted(slashedName));
        if (name) {
            local = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, name));
            env->DeleteLocalRef(name);
        }
    } else {
        local = env->FindClass(slashedName.c_str());
    }
    if (env->ExceptionCheck() || !local) {
        log("JNI: class %s not found (%s)", slashedName.c_str(), takeException(env).c_str());
        if (local)
            env->DeleteLocalRef(local);
        return nullptr;
    }
    // The local reference ends with the frame of the current call; the cache needs one that
    // outlives it and is valid on other threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global)
        classes_.emplace(slashedName, global);
    return global;
}

jmethodID JniHost::findMethod(JNIEnv* env, jclass cls, const JavaCall& call) {
    // The signature is part of the key, so overloads get separate entries:
    // "com/vantrel/game/VantrelActivity.share(I)V" is one. The cached id stays valid because
    // classes_ keeps its class from being unloaded.
    const std::string key = call.className + '.' + call.method + call.signature;
    if (auto it = methods_.find(key); it != methods_.end())
        return it->second;
    jmethodID id = env->GetStaticMethodID(cls, call.method.c_str(), call.signature.c_str());
    if (env->ExceptionCheck() || !id) {
        log("JNI: static method %s.%s%s not found (%s)", call.className.c_str(), call.method.c_str(),
            call.signature.c_str(), takeException(env).c_str());
        return nullptr;
    }
    methods_.emplace(key, id);
    return id;
}

JavaResult JniHost::callStatic(const JavaCall& call, JavaReturn result) {
    JNIEnv* env = getEnv();
    if (!env)
        return {};
    LocalFrame frame(env);
    if (!frame.ok()) {
        log("JNI: no room for local references; %s not called", call.method.c_str());
        return {};
    }
    jclass cls;
    jmethodID method;
    {
        // The lock covers the lookups only. Holding it during the Java call would block other
        // threads for as long as Java runs, and would deadlock if Java called back into a function
        // that takes it.
        std::lock_guard lock(mutex_);
        cls = findClass(env, call.className);
        method = cls ? findMethod(env, cls, call) : nullptr;
    }
    if (!method)
        return {};

    std::vector<jvalue> args(call.args.size());
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        const JavaArg& a = call.args[i];
        if (const int* v = std::get_if<int>(&a)) {
            args[i].i = *v;
        } else if (const float* f = std::get_if<float>(&a)) {
            args[i].f = *f;
        } else if (const bool* b = std::get_if<bool>(&a)) {
            args[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else {
            args[i].l = newString(env, std::get<std::string>(a));
            // The method is not called with a missing string; the frame releases those already
            // made.
            if (!args[i].l)
                return {};
        }
    }

    JavaResult r;
    switch (result) {
        case JavaReturn::Void:
            env->CallStaticVoidMethodA(cls, method, args.data());
            break;
        case JavaReturn::Boolean:
            r.boolean = env->CallStaticBooleanMethodA(cls, method, args.data()) == JNI_TRUE;
            break;
        case JavaReturn::Int:
            r.integer = env->CallStaticIntMethodA(cls, method, args.data());
            break;
        case JavaReturn::String: {
            auto s = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, args.data()));
            // With an exception pending the returned reference means nothing, and toUtf8 would
            // make JNI calls that are not allowed then.
            if (!env->ExceptionCheck())
                r.text = toUtf8(env, s);
            break;
        }
    }
    // Checked before found is set: after a throw, the value in r is undefined and is dropped for a
    // default result.
    if (env->ExceptionCheck()) {
        log("JNI: %s.%s threw %s", call.className.c_str(), call.method.c_str(), takeException(env).c_str());
        return {};
    }
    r.found = true;
    return r;
}

}  // namespace vt
