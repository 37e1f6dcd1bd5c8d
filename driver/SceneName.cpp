/*
 * Gives a node's class name without its namespace, by demangling the name from its run-time type;
 * sceneName() is the same for scenes.
 */
#include "SceneName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "scene/Scene.h"

std::string sceneName(const vt::Scene* scene) {
    return nodeClassName(scene);
}

std::string nodeClassName(const vt::Node* node) {
    if (!node)
        return "";
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. If it fails, the mangled name is
    // used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The platform's own classes carry their namespace; the game's do not.
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}
