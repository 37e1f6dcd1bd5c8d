/*
 * Keeps one process-wide map from key to program; a miss returns null and builds nothing, so the
 * caller creates the program and adds it.
 */
#include "render/GLProgramCache.h"

namespace vt {

GLProgramCache* GLProgramCache::getInstance() {
    static GLProgramCache instance;
    return &instance;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = programs_.find(key);
    // Borrowed: the reference stays with the map.
    return it == programs_.end() ? nullptr : it->second.get();
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) {
        programs_.erase(key);
        return;
    }
    programs_[key] = program;
}

void GLProgramCache::removeAll() {
    programs_.clear();
}

}  // namespace vt
