#pragma once
// Image: a PNG (or any format stb_image reads) decoded into RGBA8 with premultiplied alpha,
// rows top to bottom. A plain value: the texture cache turns it into a Texture2D.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class Image {
public:
    // `name` is resolved through FileUtils. Missing or undecodable file: false + log, and the
    // image stays empty.
    bool initWithImageFile(const std::string& name);
    // The file at `fullPath`, read without FileUtils: safe from any thread. The same answers and
    // log lines as initWithImageFile.
    bool initWithFullPath(const std::string& fullPath);
    // Decodes an encoded file held in memory; `what` names it in log lines.
    bool initWithImageData(const std::uint8_t* data, std::size_t size,
                           const std::string& what = "image data");
    // Takes RGBA8 pixels as they are; premultiplies them unless told they already are.
    bool initWithRawData(std::vector<std::uint8_t> rgba, int width, int height, bool premultiplied);

    bool isEmpty() const { return pixels_.empty(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<std::uint8_t>& getData() const { return pixels_; }
    // Moves the pixels out (the image becomes empty); saves a copy for large pictures.
    std::vector<std::uint8_t> takeData();
    bool hasPremultipliedAlpha() const { return true; }
    // Full path of the file it came from, "" for data.
    const std::string& getFilePath() const { return path_; }

    static void premultiply(std::vector<std::uint8_t>& rgba);

    // The size a PNG file's header gives, read from the header alone: nothing is decoded. False
    // + log when the file is missing, no PNG, or of a size no texture takes.
    static bool readSize(const std::string& fullPath, int& width, int& height);
    // How many pictures this process has decoded so far (any thread).
    static std::size_t getDecodeCount();

private:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
};

}  // namespace vt
