#pragma once
// Where the content is when no --resources is given.
#include <string>
#include <vector>

// The installed content (<prefix>/share/vantrel/content beside the executable's bin/), else
// the content folder of the source tree the executable was built from.
std::string defaultResourceRoot();

// The files of the game's content that `root` lacks and no game can do without (relative
// paths), empty when it holds them. Checked before start-up so a wrong --resources is refused
// with a message instead of a blank window.
std::vector<std::string> missingContent(const std::string& root);
