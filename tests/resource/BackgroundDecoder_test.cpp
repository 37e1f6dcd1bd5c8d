// Pictures decoded ahead on a worker (while a runtime makes its GL context) must be exactly what
// the first draw would have decoded, faults included: the same pixels, the same log lines, the
// same texture left without its picture; and only the pictures a first draw would decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "ResourceTestSupport.h"
#include "base/RefPtr.h"
#include "resource/BackgroundDecoder.h"
#include "resource/Image.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"

namespace vt {
namespace {

class BackgroundDecoderTest : public test::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        files.setResourceRoot(scratch.path());
    }
    void TearDown() override {
        TextureCache::getInstance()->finishDecodingAhead(false);
        ResourceTest::TearDown();
    }
    // A picture whose every pixel differs, with some transparency to premultiply.
    void writePng(const std::string& name, int width, int height) {
        std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 7 + i / 13);
        ASSERT_TRUE(stbi_write_png((scratch / name).c_str(), width, height, 4, rgba.data(), width * 4));
    }
    static std::vector<std::uint8_t> pixels(const Texture2D& t) {
        return t.getData() ? std::vector<std::uint8_t>(t.getData(), t.getData() + t.getDataSize())
                           : std::vector<std::uint8_t>();
    }
};

TEST_F(BackgroundDecoderTest, PicturesDecodedAheadAreWhatTheFirstDrawDecodes) {
    writePng("a.png", 3, 5);
    writePng("b.png", 64, 1);
    writePng("c.png", 17, 9);
    TextureCache& cache = *TextureCache::getInstance();
    std::vector<RefPtr<Texture2D>> ahead;
    for (const char* name : {"a.png", "b.png", "c.png"}) ahead.push_back(cache.addImage(name));
    const std::size_t decodes = Image::getDecodeCount();
    EXPECT_EQ(cache.startDecodingAhead(), 3u);
    EXPECT_EQ(cache.startDecodingAhead(), 0u) << "one worker at a time";
    EXPECT_EQ(cache.finishDecodingAhead(), 3u);
    EXPECT_EQ(cache.finishDecodingAhead(), 0u);
    EXPECT_EQ(Image::getDecodeCount(), decodes + 3);

    for (const RefPtr<Texture2D>& t : ahead) {
        SCOPED_TRACE(t->getPath());
        EXPECT_TRUE(t->hasPixelsInMemory());
        EXPECT_FALSE(t->needsDecoding());
        const std::vector<std::uint8_t> decodedAhead = pixels(*t);
        // The same file decoded by a draw, as a texture of the cache that nothing decoded ahead.
        ASSERT_TRUE(t->releasePixels());
        EXPECT_EQ(pixels(*t), decodedAhead);
    }
    EXPECT_EQ(Image::getDecodeCount(), decodes + 6) << "nothing decoded twice";
    EXPECT_TRUE(logs.lines.empty());
}

// A file that went missing, was damaged or changed its size after the cache read its header:
// decoded ahead or by the draw, the texture ends without its picture with the same log lines,
// and is not tried again.
TEST_F(BackgroundDecoderTest, AFileThatNoLongerDecodesFailsOnTheWorkerAsItWouldInTheDraw) {
    const std::vector<std::uint8_t> wide(4 * 3 * 4, 255);
    enum class Fault { Missing, Damaged, Resized };
    const std::pair<const char*, Fault> cases[] = {
        {"missing", Fault::Missing}, {"damaged", Fault::Damaged}, {"another size", Fault::Resized}};
    for (const auto& [what, fault] : cases) {
        SCOPED_TRACE(what);
        std::vector<std::string> lines[2];
        for (const bool decodedAhead : {false, true}) {
            TextureCache::getInstance()->removeAllTextures();
            writePng("a.png", 2, 2);
            RefPtr<Texture2D> t = TextureCache::getInstance()->addImage("a.png");
            ASSERT_TRUE(t);
            const std::string path = scratch / "a.png";
            if (fault == Fault::Missing)
                std::filesystem::remove(path);
            else if (fault == Fault::Damaged)
                test::writeFile(path, test::readFile(path).substr(0, 40));
            else
                ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 3, 4, wide.data(), 16));
            logs.lines.clear();
            if (decodedAhead) {
                EXPECT_EQ(TextureCache::getInstance()->startDecodingAhead(), 1u);
                EXPECT_EQ(TextureCache::getInstance()->finishDecodingAhead(), 1u);
            }
            EXPECT_EQ(t->getData(), nullptr);
            EXPECT_EQ(t->getData(), nullptr);
            EXPECT_FALSE(t->needsDecoding()) << "not tried again";
            EXPECT_EQ(t->getContentSize(), Size(2, 2));
            lines[decodedAhead] = logs.lines;
        }
        EXPECT_FALSE(lines[1].empty());
        EXPECT_EQ(lines[1], lines[0]);
    }
}

// Pictures already in memory or on the GPU are not decoded again; a texture the cache let go of,
// or that a draw decoded before the worker was done, keeps what it has.
TEST_F(BackgroundDecoderTest, OnlyWhatAFirstDrawWouldDecodeIsDecodedAhead) {
    for (const char* name : {"fresh.png", "decoded.png", "uploaded.png", "gone.png", "drawn.png"})
        writePng(name, 2, 2);
    TextureCache& cache = *TextureCache::getInstance();
    RefPtr<Texture2D> fresh = cache.addImage("fresh.png");
    RefPtr<Texture2D> decoded = cache.addImage("decoded.png");
    ASSERT_NE(decoded->getData(), nullptr);
    RefPtr<Texture2D> uploaded = cache.addImage("uploaded.png");
    // As a renderer uploads: decoded, copied to the GPU, then let go of.
    ASSERT_NE(uploaded->getData(), nullptr);
    uploaded->setBackendHandle(reinterpret_cast<void*>(1));
    ASSERT_TRUE(uploaded->releasePixels());
    Image raw;
    ASSERT_TRUE(raw.initWithRawData(std::vector<std::uint8_t>(16, 9), 2, 2, true));
    ASSERT_NE(cache.addImage(raw, "pixels in memory"), nullptr);
    RefPtr<Texture2D> gone = cache.addImage("gone.png");
    RefPtr<Texture2D> drawn = cache.addImage("drawn.png");
    const std::size_t decodes = Image::getDecodeCount();

    EXPECT_EQ(cache.startDecodingAhead(), 3u);
    cache.removeTextureForKey("gone.png");
    const std::vector<std::uint8_t> drawnPixels = pixels(*drawn);
    EXPECT_EQ(cache.finishDecodingAhead(), 1u);

    EXPECT_TRUE(fresh->hasPixelsInMemory());
    EXPECT_FALSE(gone->hasPixelsInMemory());
    EXPECT_FALSE(uploaded->hasPixelsInMemory());
    EXPECT_EQ(pixels(*drawn), drawnPixels);
    EXPECT_EQ(pixels(*fresh), drawnPixels) << "the same picture, decoded ahead";
    EXPECT_EQ(Image::getDecodeCount(), decodes + 4) << "three on the worker, one by the draw";
}

// A caller that waits at once takes over the pictures the worker has not begun: however the two
// share them, each is decoded exactly once, and the pictures come back in the order asked.
TEST_F(BackgroundDecoderTest, EveryPictureIsDecodedOnceWhoeverTakesIt) {
    std::vector<std::string> paths;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        writePng(name, 8 + i, 3);
        paths.push_back(scratch / name);
    }
    const std::size_t decodes = Image::getDecodeCount();
    BackgroundDecoder decoder(paths);
    std::vector<BackgroundDecoder::Picture> pictures = decoder.wait();
    EXPECT_TRUE(decoder.wait().empty()) << "handed back once";
    EXPECT_EQ(Image::getDecodeCount(), decodes + paths.size());
    EXPECT_LE(decoder.getDecodedByWaiter(), paths.size());
    ASSERT_EQ(pictures.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(pictures[i].path, paths[i]);
        Image expected;
        ASSERT_TRUE(expected.initWithImageFile(paths[i]));
        EXPECT_EQ(pictures[i].image.getWidth(), 8 + int(i));
        EXPECT_EQ(pictures[i].image.getData(), expected.getData());
    }
}

}  // namespace
}  // namespace vt
