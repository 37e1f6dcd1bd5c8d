// What pictures cost while the real game runs headless: no pixel is decoded (a run with no GPU
// needs only each picture's size), and the tutorial's pictures are let go once it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommandLine.h"
#include "GameEngine.h"
#include "HeadlessDriver.h"
#include "base/RefPtr.h"
#include "resource/Image.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"
#include "scene/Sprite.h"

namespace {

TEST(TextureMemory, AHeadlessGameDecodesNoPixelsAndTheTutorialLetsGoOfItsPictures) {
    const auto data =
        std::filesystem::temp_directory_path() / ("vantrel-textures-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    CommandLine options;
    options.headless = true;
    options.resources = VANTREL_CONTENT_DIR;
    options.dataDir = data.string();  // a fresh folder: the tutorial comes first
    options.seed = 5;
    options.autoplay = true;
    options.games = 1;
    const std::size_t decodes = vt::Image::getDecodeCount();

    HeadlessDriver driver(options);
    // A lesson's picture stands for all of them; a renderer's copy is stood in for by a handle
    // whose release is seen.
    vt::RefPtr<vt::Texture2D> picture;
    std::string picturePath;
    bool gpuCopyReleased = false;
    bool tutorialSeen = false, checkedAfter = false;
    driver.setFrameObserver([&](unsigned) {
        GameEngine* engine = GameEngine::_engine;
        if (!engine)
            return;
        if (engine->state >= GameEngine::Guide1 && engine->state <= GameEngine::Guide3_2Elimination) {
            tutorialSeen = true;
            if (!picture && engine->guideImages[0] && engine->guideImages[0]->getTexture()) {
                picture = engine->guideImages[0]->getTexture();
                picturePath = picture->getPath();
                EXPECT_EQ(vt::TextureCache::getInstance()->getTextureForKey(picturePath), picture.get());
                picture->setBackendHandle(reinterpret_cast<void*>(1), [&](void*) { gpuCopyReleased = true; });
            }
        } else if (tutorialSeen && engine->state == GameEngine::Play && !checkedAfter) {
            checkedAfter = true;
            ASSERT_TRUE(picture) << "the first lesson showed its picture";
            EXPECT_TRUE(gpuCopyReleased);
            EXPECT_FALSE(picture->hasPixelsInMemory());
            EXPECT_EQ(vt::TextureCache::getInstance()->getTextureForKey(picturePath), nullptr) << picturePath;
        }
    });
    ASSERT_EQ(driver.run(), 0);
    std::filesystem::remove_all(data);

    EXPECT_TRUE(checkedAfter) << "the tutorial ran and play began";
    EXPECT_EQ(vt::Image::getDecodeCount(), decodes);
}

}  // namespace
