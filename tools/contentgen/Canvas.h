#pragma once
// A small floating-point RGBA raster for drawing content in code. Pixels are stored premultiplied;
// shapes are given as signed distance functions (negative inside), which gives cheap antialiasing.
#include <functional>
#include <string>
#include <vector>

namespace gen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

Color rgb(int r, int g, int b, float a = 1.0f);
Color mix(Color x, Color y, float t);
Color lighten(Color c, float t);
Color darken(Color c, float t);
Color withAlpha(Color c, float a);

// Coverage of a pixel by a shape whose signed distance at the pixel centre is d.
float coverage(float d);

using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Color(float x, float y)>;

Paint solid(Color c);
Paint vertical(float y0, Color top, float y1, Color bottom);
Paint radial(float cx, float cy, float r, Color inner, Color outer);

// Single-channel coverage, used for shadows, outlines and glyphs.
class Mask {
public:
    Mask(int w, int h) : w_(w), h_(h), a_(static_cast<size_t>(w) * h, 0.0f) {}
    static Mask fromSdf(int w, int h, const Sdf& sdf);
    int width() const { return w_; }
    int height() const { return h_; }
    float at(int x, int y) const;
    float& ref(int x, int y) { return a_[static_cast<size_t>(y) * w_ + x]; }
    void blur(int radius);      // three box passes, close to a gaussian
    void dilate(float radius);  // round structuring element
    void scale(float k);
    void subtract(const Mask& other);

private:
    int w_, h_;
    std::vector<float> a_;
};

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over of a straight colour with the given coverage.
    void blend(int x, int y, Color c, float cover);
    void fill(const Sdf& shape, const Paint& paint);
    void fill(const Sdf& shape, Color c) { fill(shape, solid(c)); }
    // Paint restricted to a shape and to a mask offset by (dx, dy).
    void fillMask(const Mask& m, int dx, int dy, const Paint& paint, float opacity = 1.0f);
    void shadow(const Sdf& shape, float dx, float dy, int blurRadius, Color c);
    void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
    // Multiplies the alpha of every pixel by a mask of the same size (clips the drawing).
    void clip(const Sdf& shape);

    Color premultiplied(int x, int y) const;
    // A copy of `src` with its edge pixels repeated `border` pixels outwards.
    Canvas extruded(int border) const;
    bool savePng(const std::string& path) const;

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied r, g, b, a
};

// Signed distance shapes. Coordinates are in pixels, y downwards.
float sdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r);
float sdCircle(float x, float y, float cx, float cy, float r);
float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r);
float sdPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts);
std::vector<std::pair<float, float>> starPoints(float cx, float cy, float ro, float ri, int n, float rotDeg);
std::vector<std::pair<float, float>> regularPoints(float cx, float cy, float r, int n, float rotDeg);

Sdf roundRect(float cx, float cy, float w, float h, float r);
Sdf circle(float cx, float cy, float r);
Sdf capsule(float ax, float ay, float bx, float by, float r);
Sdf polygon(std::vector<std::pair<float, float>> pts);
Sdf ring(float cx, float cy, float r, float thickness);
Sdf unite(Sdf a, Sdf b);
Sdf subtractShape(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf inset(Sdf a, float by);

}  // namespace gen
