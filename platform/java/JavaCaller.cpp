/*
 * The four typed entry points pack their parameters into a JavaCall and share one path through
 * call, each taking its own field of the result. That path shows the call to the observer, checks
 * the signature, asks the current host and checks the answer. Each failure along it is logged and
 * becomes a default JavaResult, which is how callers end up with "", false or 0.
 */
#include "java/JavaCaller.h"

#include "base/Log.h"
#include "java/DesktopHost.h"
#include "java/JniHost.h"

namespace vt {

namespace {
JavaHost* gHost = nullptr;
// Held inside a function so that it is constructed on first use, even if that comes during static
// initialisation elsewhere.
JavaCaller::Observer& observer() {
    static JavaCaller::Observer o;
    return o;
}
}  // namespace

void JavaCaller::setHost(JavaHost* host) {
    gHost = host;
}

// Decided anew for each call, so attaching or clearing the Java VM takes effect at the next one. A
// host set by setHost must stay alive until it is replaced.
JavaHost& JavaCaller::currentHost() {
    if (gHost)
        return *gHost;
    if (JniHost::isAttached())
        return JniHost::getInstance();
    return DesktopHost::getInstance();
}

void JavaCaller::setObserver(Observer o) {
    observer() = std::move(o);
}

JavaResult JavaCaller::call(JavaCall c, JavaReturn result) {
    // Runs ahead of the signature check, so the observer also sees calls that are then refused.
    if (observer())
        observer()(c);
    if (!c.matchesSignature(result)) {
        log("Java call %s.%s: signature %s does not match its arguments %s; not called", c.className.c_str(),
            c.method.c_str(), c.signature.c_str(), c.argsJson().c_str());
        return {};
    }
    JavaResult r = currentHost().callStatic(c, result);
    if (!r.found) {
        log("Java call %s.%s%s failed; using the empty result", c.className.c_str(), c.method.c_str(),
            c.signature.c_str());
        // A fresh result rather than r, so that nothing a host filled in beside found == false
        // gets through.
        return {};
    }
    // A C string made from it later would be cut there without a word: a bad answer like any
    // other.
    if (const auto nul = r.text.find('\0'); nul != std::string::npos) {
        log("Java call %s.%s%s answered text with a NUL byte at offset %zu; using the empty result",
            c.className.c_str(), c.method.c_str(), c.signature.c_str(), nul);
        return {};
    }
    return r;
}

void JavaCaller::callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, std::vector<JavaArg> args) {
    call({className, method, signature, std::move(args)}, JavaReturn::Void);
}

bool JavaCaller::callStaticBooleanMethod(const std::string& className, const std::string& method,
                                         const std::string& signature, std::vector<JavaArg> args) {
    return call({className, method, signature, std::move(args)}, JavaReturn::Boolean).boolean;
}

int JavaCaller::callStaticIntMethod(const std::string& className, const std::string& method,
                                    const std::string& signature, std::vector<JavaArg> args) {
    return call({className, method, signature, std::move(args)}, JavaReturn::Int).integer;
}

std::string JavaCaller::callStaticStringMethod(const std::string& className, const std::string& method,
                                               const std::string& signature, std::vector<JavaArg> args) {
    return call({className, method, signature, std::move(args)}, JavaReturn::String).text;
}

}  // namespace vt
