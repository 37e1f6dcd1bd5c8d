#pragma once
// The other side of a Java call: the real Java VM (JniHost) or the C++ stand-in of the
// desktop build (DesktopHost). Tests substitute their own.
#include "java/JavaCall.h"

namespace vt {

class JavaHost {
public:
    virtual ~JavaHost() = default;
    // Performs `call` and returns what it answered. Called on the game's main thread; the
    // call's signature has already been checked against its arguments and `result`.
    virtual JavaResult callStatic(const JavaCall& call, JavaReturn result) = 0;
};

}  // namespace vt
