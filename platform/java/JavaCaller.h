#pragma once
// The Java call facility: static methods of the Java host looked up by class, method name and
// JNI signature. The calls go to the Java VM when one has loaded us (JniHost), to the desktop
// host otherwise. A missing class or method, a mismatched signature, a Java exception or a
// text answer holding a NUL byte logs one line and yields "", false or nothing; no failure
// reaches the caller.
//
// Main thread; the JNI host attaches any other calling thread.
#include <functional>
#include <string>
#include <vector>

#include "java/JavaCall.h"
#include "java/JavaHost.h"

namespace vt {

class JavaCaller {
public:
    static void callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, std::vector<JavaArg> args = {});
    static bool callStaticBooleanMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, std::vector<JavaArg> args = {});
    static int callStaticIntMethod(const std::string& className, const std::string& method,
                                   const std::string& signature, std::vector<JavaArg> args = {});
    static std::string callStaticStringMethod(const std::string& className, const std::string& method,
                                              const std::string& signature, std::vector<JavaArg> args = {});

    // The host that answers: the one set here, else the JNI host when a VM is attached, else
    // the desktop host. Not owned; nullptr restores the automatic choice.
    static void setHost(JavaHost* host);
    static JavaHost& currentHost();

    // Sees every call before it is made (the headless trace writes `host` lines from it).
    using Observer = std::function<void(const JavaCall&)>;
    static void setObserver(Observer observer);

private:
    static JavaResult call(JavaCall call, JavaReturn result);
};

}  // namespace vt
