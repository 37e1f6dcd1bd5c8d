// contentgen: draws every picture, sprite sheet and bitmap font of the game and writes the particle
// descriptions and the shader, under the content root given as the only argument.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Art.h"
#include "BMFont.h"
#include "Content.h"
#include "Sheet.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: contentgen CONTENT_DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    namespace fs = std::filesystem;
    for (const char* d : {"res/images", "res/plist", "res/shader"})
        fs::create_directories(fs::path(root) / d);
    bool ok = gen::writeCells(root) && gen::writeScreens(root) && gen::writeGuide(root) &&
              gen::writeFonts(root) && gen::writeParticles(root) && gen::writeShader(root);
    if (!ok) {
        std::fprintf(stderr, "contentgen: failed\n");
        return 1;
    }
    return 0;
}
