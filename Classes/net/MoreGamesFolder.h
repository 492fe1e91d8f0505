#pragma once

#include <string>

// The more-games download, the archive and the pictures it unpacks, can be fetched again, so it
// sits in a folder of its own in the cache path, apart from the player's data.
class MoreGamesFolder {
public:
    static constexpr const char* kArchiveName = "mg.zip";

    // The folder, ending with '/' and created when missing.
    static std::string path();
    // An archive that an earlier version kept in the data folder moves into path(), its
    // pictures unpacked there again and their copies in the data folder removed. Nothing
    // happens once the data folder holds no archive, so the move is made once.
    static void moveFromDataFolder();
};
