#pragma once
// GLProgramCache: shader programs by name, so every sprite drawn with the same shader shares one
// program (linked once per GL context) instead of each building its own. The cache holds a
// reference to each program it lists; a program survives context loss (the GL backend links it
// again on its next use). Main thread only.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "base/RefPtr.h"
#include "render/GLProgram.h"

namespace vt {

class GLProgramCache {
public:
    static GLProgramCache* getInstance();

    // The program listed under `key`, or null.
    GLProgram* getGLProgram(const std::string& key) const;
    // Lists `program` under `key`, replacing an earlier one; null removes the entry.
    void addGLProgram(GLProgram* program, const std::string& key);
    // Drops the cache's references; programs still used by program states live on.
    void removeAll();
    std::size_t getProgramCount() const { return programs_.size(); }

private:
    GLProgramCache() = default;
    std::unordered_map<std::string, RefPtr<GLProgram>> programs_;
};

}  // namespace vt
