// Feeds arbitrary bytes to the property-list reader, then hands what it read to its two users:
// the sprite-frame cache (sheets) and the particle system (emitter descriptions).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "particle/ParticleSystem.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietWithContent("plist");
    fuzz::runtime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vt::ValueMap map =
        vt::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data), size);
    // A sheet path inside the content, so a texture named by the input can resolve there.
    const std::string sheet = std::string(VANTREL_CONTENT_DIR) + "/res/plist/fuzzed.plist";
    vt::SpriteFrameCache* frames = vt::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithDictionary(map, sheet);
    frames->removeSpriteFramesFromFile(sheet);
    if (vt::ParticleSystem* particles = vt::ParticleSystem::createWithDictionary(
            map, std::string(VANTREL_CONTENT_DIR) + "/res/images/")) {
        for (int i = 0; i < 4; ++i) particles->update(0.25f);
        particles->stopSystem();
        particles->update(10.0f);
    }
    vt::AutoreleasePool::getInstance().clear();
    return 0;
}
