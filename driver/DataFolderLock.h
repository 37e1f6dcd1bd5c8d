#pragma once
// One game per data folder: an advisory lock (flock) on a file in the folder, held until the
// process ends. The kernel drops it at any exit, a crash or a kill included, so a lock left
// behind by a dead game never blocks the next one.
#include <string>

class DataFolderLock {
public:
    enum class Result { Acquired, InUse, Failed };

    // Main thread. Locks `folder` for the rest of this process (the file is "vantrel.lock"). InUse: another
    // process holds it; `detail` then names that process's id when it wrote one. Failed: the
    // lock file cannot be opened; `detail` says why.
    static Result acquire(const std::string& folder, std::string& detail);
};
