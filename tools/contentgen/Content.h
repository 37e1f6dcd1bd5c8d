#pragma once
// The groups of content files, each written under the content root.
#include <string>

namespace gen {
bool writeCells(
    const std::string& root);  // game.plist's cells, wipes.plist, cracks and their sheet, particle textures
bool writeScreens(const std::string& root);    // the rest of game.plist and the screens' images
bool writeGuide(const std::string& root);      // tutorial pictures
bool writeFonts(const std::string& root);      // bitmap fonts
bool writeParticles(const std::string& root);  // particle descriptions
bool writeShader(const std::string& root);     // motion-blur fragment shader
}  // namespace gen
