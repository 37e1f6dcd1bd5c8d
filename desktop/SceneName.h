#pragma once
// The class name of a scene ("PlayScene"), as the trace reports it.
#include <string>

namespace vt {
class Scene;
}

// "" for none.
std::string sceneName(const vt::Scene* scene);
