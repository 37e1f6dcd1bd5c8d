#pragma once
// Where the content is when no --resources is given.
#include <string>

// The installed content (<prefix>/share/vantrel/content beside the executable's bin/), else
// the content folder of the source tree the executable was built from.
std::string defaultResourceRoot();
