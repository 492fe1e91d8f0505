#pragma once

#include <string>

namespace engine {

// One game per data folder. The lock is an flock on `ka2048.lock` in the folder (beside
// settings.db), holding the process id as text; the system lets it go when the process ends,
// however it ends. Its descriptor is closed on exec, so a program the game starts never keeps
// the folder locked.
struct InstanceLockResult {
    bool held = false;  // this process holds the lock (or no lock could be made at all)
    long holderPid = 0; // when not held: the process that holds it (0 when it wrote none)
    std::string lockPath;
};

// Takes the lock for the rest of the process. A folder where no lock file can be made (missing
// and not creatable, read-only, a regular file) counts as held: the settings store then says
// what is wrong with the folder, and nothing is written there to race over.
InstanceLockResult lockDataDirectory(const std::string& dataDir);

} // namespace engine
