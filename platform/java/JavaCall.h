#pragma once
// One static method call on the Java host: class, method, JNI signature and the arguments as
// the Java method receives them. The bridge builds these; hosts answer them; the headless trace
// records them.
#include <string>
#include <variant>
#include <vector>

namespace vt {

// A Java argument: int (I), float (F), boolean (Z) or string (Ljava/lang/String;).
using JavaArg = std::variant<int, float, bool, std::string>;

enum class JavaReturn { Void, Boolean, Int, String };

struct JavaCall {
    std::string className;  // slashed form: "com/vantrel/game/VantrelActivity"
    std::string method;
    std::string signature;  // "(I)V"
    std::vector<JavaArg> args;

    // The arguments as a JSON array ("[0.4]", "[\"rateText\"]"), floats in their shortest exact
    // decimal form so 0.68f reads 0.68.
    std::string argsJson() const;
    // True when the signature's parameter list matches the argument types one by one, and its
    // result is the one asked for; a mismatch would be undefined behaviour in JNI.
    bool matchesSignature(JavaReturn result) const;
};

// What a host answered. `found` is false when the class or method does not exist (or the call
// threw); the facility then logs and the caller gets the empty default.
struct JavaResult {
    bool found = false;
    bool boolean = false;
    std::string text;
    int integer = 0;
};

}  // namespace vt
