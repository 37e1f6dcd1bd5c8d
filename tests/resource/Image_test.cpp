/*
 * Checks how picture files become pixels and textures, from decoding PNG bytes to sharing and
 * freeing what the caches hold. Tests write a tiny known PNG into the scratch folder, sometimes
 * damage it, and compare the result with hand-computed premultiplied bytes. The texture tests go
 * through the shared cache, which reads just the size at first and decodes when pixels are asked
 * for. Caches, decode counter and live-object counter are global, so the fixture resets the caches
 * around each test and counters are compared with a value taken beforehand.
 */
#include <gtest/gtest.h>

#include "PngWriter.h"
#include "ResourceTestSupport.h"
#include "base/RefPtr.h"
#include "resource/Image.h"

namespace vt {
namespace {

// The two tables describe the same four pixels, before and after premultiplying, so a test that
// writes the first expects the second back.
class ImageTest : public test::ResourceTest {
protected:
    // 2x2: opaque red, half-transparent white, fully transparent green, 25 % blue.
    const std::vector<std::uint8_t> straight = {255, 0,   0, 255, 255, 255, 255, 128,
                                                0,   255, 0, 0,   0,   0,   200, 64};
    // Each colour is multiplied by alpha / 255 and rounded: 255 * 128 / 255 = 128, and 200 * 64 /
    // 255 = 50.2 gives 50. Alpha 0 wipes the green out entirely.
    const std::vector<std::uint8_t> premultiplied = {255, 0, 0, 255, 128, 128, 128, 128,
                                                     0,   0, 0, 0,   0,   0,   50,  64};
    // Creates the parent folder too, so a name such as "pics/a.png" works. The last argument to
    // the writer is the row stride: 2 pixels of 4 bytes make 8.
    std::string writePng(const std::string& name) {
        std::string path = scratch / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, straight.data(), 8));
        return path;
    }
};

TEST_F(ImageTest, DecodesPngToPremultipliedRgba) {
    Image image;
    ASSERT_TRUE(image.initWithImageFile(writePng("four.png")));
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    EXPECT_EQ(image.getData(), premultiplied);
    EXPECT_EQ(image.getFilePath(), scratch / "four.png");
}

TEST_F(ImageTest, MissingOrCorruptFilesFailWithALogLine) {
    // The offsets below follow the PNG layout: an 8-byte signature, then the header chunk's length
    // and type, so the width sits at byte 16 and the height at byte 20. Byte 40 falls at the end
    // of the next chunk's type, so that case spoils the type and the first data bytes.
    std::string png = test::readFile(writePng("good.png"));
    const std::pair<std::string, std::string> cases[] = {
        {"empty.png", ""},
        {"text.png", "this is not a picture"},
        {"truncated.png", png.substr(0, png.size() / 2)},
        {"flipped.png", std::string(png).replace(40, 4, "\xde\xad\xbe\xef")},
        {"huge.png", std::string(png).replace(16, 4, std::string("\x00\x01\x86\xa0", 4))},  // 100000 wide
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::writeFile(scratch / name, bytes);
        // Cleared per case because the check below wants exactly one line for each failure.
        logs.lines.clear();
        Image image;
        EXPECT_FALSE(image.initWithImageFile(scratch / name));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(logs.lines.size(), 1u);
    }
    Image image;
    EXPECT_FALSE(image.initWithImageFile("nowhere.png"));
    EXPECT_TRUE(logs.contains("Image: file not found: nowhere.png"));
}

// A chunk whose stated length runs past the data would have the decoder reserve that much
// (up to 4 GB) before finding the data missing: it is refused first.
TEST_F(ImageTest, ChunksTheDecoderWouldTripOnAreRefusedBeforeDecoding) {
    const std::string png = test::readFile(writePng("good.png"));
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The lengths are big-endian: about 1 GB, a value just under 4 GB, and 4096, which is modest
    // but still more than this tiny file holds. The third begins with a zero byte, hence the
    // explicit size of 4 wherever the literal becomes a string.
    for (const char* length : {"\x3f\xff\xff\xff", "\xff\xff\xff\xf0", "\x00\x00\x10\x00"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(length, 4)));
        logs.lines.clear();
        std::string damaged = png;
        // A chunk's length is stored in the four bytes right before its type, so this changes the
        // length and leaves the rest intact.
        damaged.replace(idat - 4, 4, std::string(length, 4));
        Image image;
        EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const std::uint8_t*>(damaged.data()),
                                             damaged.size(), "damaged.png"));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_TRUE(logs.contains("Image: damaged.png is damaged: a chunk runs past the end of the data"));
    }
    // An empty first image-data chunk in front of the real one: the decoder would copy its
    // nothing into a buffer it has not made yet.
    logs.lines.clear();
    std::string empty = png;
    // Twelve bytes form a complete chunk without data: length 0, the type and a checksum.
    // Inserting at idat - 4 puts it before the real chunk's length field, not between that length
    // and its type.
    empty.insert(idat - 4, std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12));
    Image image;
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const std::uint8_t*>(empty.data()), empty.size(),
                                         "damaged.png"));
    EXPECT_TRUE(logs.contains("Image: damaged.png is damaged: its first image data chunk is empty"));
}

// Four channels per pixel: 2x2 needs the 16 bytes given, while 3x2 would need 24. A 0x0 picture is
// refused although its empty data matches. The same Image held a picture before, so being empty at
// the end shows that no old pixels linger.
TEST_F(ImageTest, RawDataMustMatchItsSize) {
    Image image;
    EXPECT_TRUE(image.initWithRawData(straight, 2, 2, false));
    EXPECT_EQ(image.getData(), premultiplied);
    EXPECT_FALSE(image.initWithRawData(straight, 3, 2, false));
    EXPECT_FALSE(image.initWithRawData({}, 0, 0, true));
    EXPECT_TRUE(image.isEmpty());
}

TEST_F(ImageTest, TextureCacheSharesOneTexturePerFullPath) {
    writePng("pics/a.png");
    files.setResourceRoot(scratch.path());
    files.addSearchPath("pics");
    TextureCache& cache = *TextureCache::getInstance();

    // The bare name is found through the search path, the next spelling from the root and the last
    // as a full path. All three lead to one file, so they must give one texture.
    Texture2D* byName = cache.addImage("a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache.addImage("pics/a.png"), byName);
    EXPECT_EQ(cache.addImage(scratch / "pics/a.png"), byName);
    EXPECT_EQ(cache.getTextureForKey("a.png"), byName);
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(byName->getPixelsWide(), 2);
    EXPECT_EQ(byName->getContentSize(), Size(2, 2));
    EXPECT_EQ(std::vector<std::uint8_t>(byName->getData(), byName->getData() + byName->getDataSize()),
              premultiplied);

    EXPECT_EQ(cache.addImage("b.png"), nullptr);
    EXPECT_TRUE(logs.contains("TextureCache: image not found: b.png"));

    // A texture someone still holds outlives the cache's entry.
    RefPtr<Texture2D> held = byName;
    // Draining the pool first rules out a reference waiting there, so the count of 1 below can
    // only be the one in held.
    AutoreleasePool::getInstance().clear();
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    // Since held keeps the old texture alive, its address cannot be reused, and a different
    // pointer really means a new texture.
    EXPECT_NE(cache.addImage("a.png"), held.get());
}

TEST_F(ImageTest, CachedFilesDecodeOnlyWhenTheirPixelsAreAskedFor) {
    files.setResourceRoot(scratch.path());
    writePng("a.png");
    // The counter covers the whole process, so only the difference from this value means anything.
    const std::size_t decodes = Image::getDecodeCount();
    Texture2D* texture = TextureCache::getInstance()->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(2, 2));
    EXPECT_FALSE(texture->hasPixelsInMemory());
    EXPECT_EQ(Image::getDecodeCount(), decodes);

    auto pixels = [&] {
        return std::vector<std::uint8_t>(texture->getData(), texture->getData() + texture->getDataSize());
    };
    EXPECT_EQ(pixels(), premultiplied);
    EXPECT_EQ(Image::getDecodeCount(), decodes + 1);
    EXPECT_EQ(pixels(), premultiplied);  // kept until released
    EXPECT_EQ(Image::getDecodeCount(), decodes + 1);

    // Releasing succeeds here because the pixels can be decoded again from the file; a texture
    // made from raw pixels refuses it.
    EXPECT_TRUE(texture->releasePixels());
    EXPECT_FALSE(texture->hasPixelsInMemory());
    EXPECT_EQ(pixels(), premultiplied);  // decoded again from the file
    EXPECT_EQ(Image::getDecodeCount(), decodes + 2);
}

TEST_F(ImageTest, AFileThatChangesUnderItsTextureGivesNoPixelsAndOneLogLine) {
    files.setResourceRoot(scratch.path());
    const std::string path = scratch / "a.png";
    const std::vector<std::uint8_t> wide(4 * 3 * 4, 255);
    // An empty string marks the case that writes a valid 4x3 picture instead of text.
    const std::pair<const char*, std::string> cases[] = {
        {"another size", ""},
        {"damaged", "this is not a picture"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Without this the second round would get the first round's texture, which has already
        // failed to load its pixels.
        TextureCache::getInstance()->removeAllTextures();
        writePng("a.png");
        RefPtr<Texture2D> t = TextureCache::getInstance()->addImage("a.png");
        ASSERT_TRUE(t);
        if (bytes.empty())
            ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 3, 4, wide.data(), 16));
        else
            test::writeFile(path, bytes);
        logs.lines.clear();
        // Asked twice on purpose: the second request must fail as well without adding to the log
        // lines counted below.
        EXPECT_EQ(t->getData(), nullptr);
        EXPECT_EQ(t->getData(), nullptr);
        EXPECT_EQ(t->getDataSize(), 0u);
        // The size was read when the texture was made and stays 2x2, even though the file now says
        // otherwise or nothing useful.
        EXPECT_EQ(t->getContentSize(), Size(2, 2));
        EXPECT_EQ(logs.lines.size(), bytes.empty() ? 1u : 2u) << "one from the decoder, one from the texture";
        EXPECT_TRUE(logs.contains("a.png"));
    }
}

TEST_F(ImageTest, HeadersTheCacheRefusesGiveNoTexture) {
    files.setResourceRoot(scratch.path());
    std::string png = test::readFile(writePng("good.png"));
    // The 20-byte file ends after the width and before the height. The last two have a full header
    // but an excessive width of 100000 and a height of 0.
    const std::pair<std::string, std::string> cases[] = {
        {"empty.png", ""},
        {"text.png", "this is not a picture, but long enough to hold a header"},
        {"short.png", png.substr(0, 20)},
        {"huge.png", std::string(png).replace(16, 4, std::string("\x00\x01\x86\xa0", 4))},
        {"flat.png", std::string(png).replace(20, 4, std::string("\x00\x00\x00\x00", 4))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::writeFile(scratch / name, bytes);
        logs.lines.clear();
        // Starting at -1 shows that a failed read sets the width to 0 rather than leaving it
        // alone.
        int w = -1, h = -1;
        EXPECT_FALSE(Image::readSize(scratch / name, w, h));
        EXPECT_EQ(w, 0);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_EQ(logs.lines.size(), 2u);
    }
}

// There is no file to decode these 2 * 2 * 4 = 16 bytes from again, so releasing them must be
// refused or they would be lost.
TEST_F(ImageTest, TexturesMadeFromPixelsKeepThem) {
    RefPtr<Texture2D> t = Texture2D::makeWithData(std::vector<std::uint8_t>(16, 9), 2, 2, true);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->releasePixels());
    EXPECT_TRUE(t->hasPixelsInMemory());
    EXPECT_EQ(t->getDataSize(), 16u);
}

TEST_F(ImageTest, TextureCacheDropsOnlyUnusedTextures) {
    writePng("a.png");
    writePng("b.png");
    files.setResourceRoot(scratch.path());
    TextureCache& cache = *TextureCache::getInstance();
    RefPtr<Texture2D> keep = cache.addImage("a.png");
    cache.addImage("b.png");
    // A reference left in the pool would make b.png look used, so the pool is emptied before
    // unused textures are dropped.
    AutoreleasePool::getInstance().clear();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey("a.png"), keep.get());
    // Removing by key drops the entry even while keep still holds the texture, unlike the call
    // above.
    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
}

TEST_F(ImageTest, CachesAloneOwnWhatTheyMake) {
    // Nothing waits in the autorelease pool: emptying a cache frees its objects at once, even
    // in a program that never drains the pool.
    files.setResourceRoot(test::kResourceData);
    std::size_t pending = AutoreleasePool::getInstance().size();
    long before = Ref::liveObjects();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/sheet.plist");
    EXPECT_EQ(Ref::liveObjects(), before + 4);  // one texture, three frames
    EXPECT_EQ(AutoreleasePool::getInstance().size(), pending);
    // The pool is not cleared between here and the last check, so the live count can only return
    // to its start if emptying the caches frees all four objects.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(ImageTest, BackendHandleIsFreedOnceWhenReplacedOrDestroyed) {
    std::vector<std::intptr_t> freed;
    // The handles are plain numbers cast to pointers and are never dereferenced; the deleter just
    // records their order. The list is declared outside the block because the texture's
    // destruction still writes to it.
    auto deleter = [&](void* h) { freed.push_back(reinterpret_cast<std::intptr_t>(h)); };
    {
        RefPtr<Texture2D> t = Texture2D::createWithData(std::vector<std::uint8_t>(16, 9), 2, 2, true);
        ASSERT_TRUE(t);
        // Drops any reference the pool holds, so that leaving the block destroys the texture and
        // frees handle 3.
        AutoreleasePool::getInstance().clear();
        t->setBackendHandle(reinterpret_cast<void*>(1), deleter);
        t->setBackendHandle(reinterpret_cast<void*>(1), deleter);  // same handle: nothing freed
        t->setBackendHandle(reinterpret_cast<void*>(2), deleter);
        EXPECT_EQ(freed, std::vector<std::intptr_t>{1});
        t->releaseBackendHandle();
        EXPECT_EQ(t->getBackendHandle(), nullptr);
        t->setBackendHandle(reinterpret_cast<void*>(3), deleter);
    }
    // Handle 1 went when 2 replaced it, 2 on the explicit release and 3 with the texture, each
    // once.
    EXPECT_EQ(freed, (std::vector<std::intptr_t>{1, 2, 3}));
    EXPECT_EQ(Texture2D::createWithData(std::vector<std::uint8_t>(15), 2, 2, true), nullptr);
}

}  // namespace
}  // namespace vt
