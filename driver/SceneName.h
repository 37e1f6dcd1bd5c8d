#pragma once
// The class name of a scene ("PlayScene") or of another node ("PlayMenuLayer"), as the trace
// reports it.
#include <string>

namespace vt {
class Node;
class Scene;
}  // namespace vt

// "" for none.
std::string sceneName(const vt::Scene* scene);
std::string nodeClassName(const vt::Node* node);
