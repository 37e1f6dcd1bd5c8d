/*
 * Keeps a global pointer to the live Application: the constructor sets it, and the destructor
 * clears it if it still points here.
 */
#include "app/Application.h"

#include "base/Assert.h"

namespace vt {

namespace {
Application* gApplication = nullptr;
}

Application* Application::getInstance() {
    return gApplication;
}

Application::Application() {
    VT_ASSERT(gApplication == nullptr, "only one Application may exist at a time");
    gApplication = this;
}

Application::~Application() {
    if (gApplication == this)
        gApplication = nullptr;
}

}  // namespace vt
