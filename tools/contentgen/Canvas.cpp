/*
 * Draws antialiased shapes into float pixel buffers and writes the result as PNG. A shape is a
 * function giving the signed distance at a point, a paint is one giving the straight colour there,
 * and coverage turns the distance into how much of the pixel is painted. Shapes go onto the canvas
 * directly or through a mask, which can be blurred, grown or subtracted from first. Blending keeps
 * the canvas premultiplied, and savePng divides the alpha out again.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace gen {

Color rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Color mix(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color lighten(Color c, float t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Color darken(Color c, float t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Color withAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// The edge ramps over one pixel: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
float coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

Paint solid(Color c) {
    return [c](float, float) { return c; };
}

Paint vertical(float y0, Color top, float y1, Color bottom) {
    // Outside y0..y1 the clamp holds the end colours. The two heights must differ, because their
    // difference is the divisor.
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

Paint radial(float cx, float cy, float r, Color inner, Color outer) {
    return [=](float x, float y) {
        float d = std::hypot(x - cx, y - cy) / r;
        return mix(inner, outer, std::clamp(d, 0.0f, 1.0f));
    };
}

// ---- Mask

Mask Mask::fromSdf(int w, int h, const Sdf& sdf) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.ref(x, y) = coverage(sdf(x + 0.5f, y + 0.5f));
    return m;
}

float Mask::at(int x, int y) const {
    // Reads past the border count as empty, so dilate and subtract need no edge checks of their
    // own; ref has no such test.
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return 0.0f;
    return a_[static_cast<size_t>(y) * w_ + x];
}

// Averages each row or column with a running sum, so the cost per pixel doesn't grow with r.
// Positions beyond the ends add nothing while the divisor stays 2r + 1, which fades coverage at
// the border: 0 1 0 with r = 1 becomes a third in each place. Results go to a second buffer
// because the sum still has to subtract the old values.
static void boxPass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
    std::vector<float> out(v.size());
    int n = horizontal ? w : h;
    int lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
        auto idx = [&](int i) {
            return horizontal ? static_cast<size_t>(l) * w + i : static_cast<size_t>(i) * w + l;
        };
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            if (i >= 0 && i < n)
                sum += v[idx(i)];
        for (int i = 0; i < n; ++i) {
            out[idx(i)] = sum / (2 * r + 1);
            int add = i + r + 1, rem = i - r;
            if (add < n)
                sum += v[idx(add)];
            if (rem >= 0)
                sum -= v[idx(rem)];
        }
    }
    v.swap(out);
}

void Mask::blur(int radius) {
    if (radius <= 0)
        return;
    // The half-width of one pass: radius 6 gives r = 3, a window of 7 pixels, and radius 1 is
    // raised from 0 to 1 so that it still blurs.
    int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a_, w_, h_, r, true);
        boxPass(a_, w_, h_, r, false);
    }
}

void Mask::dilate(float radius) {
    std::vector<float> out(a_.size(), 0.0f);
    int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    float dist = std::sqrt(float(dx * dx + dy * dy));
                    // The weight softens the rim of the disc: at radius 4 an offset 3.5 away
                    // counts fully, 4 away half and 4.5 away not at all. The centre keeps full
                    // weight only from radius 0.5 up.
                    float k = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f);
                    if (k <= 0)
                        continue;
                    best = std::max(best, at(x + dx, y + dy) * k);
                }
            out[static_cast<size_t>(y) * w_ + x] = best;
        }
    a_.swap(out);
}

void Mask::scale(float k) {
    for (float& v : a_) v = std::clamp(v * k, 0.0f, 1.0f);
}

void Mask::subtract(const Mask& other) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) ref(x, y) = std::max(0.0f, at(x, y) - other.at(x, y));
}

// ---- Canvas

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

void Canvas::blend(int x, int y, Color c, float cover) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    float a = std::clamp(c.a * cover, 0.0f, 1.0f);
    if (a <= 0)
        return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // The incoming colour is straight and gets multiplied by its alpha here. White at alpha 0.5 on
    // an empty pixel stores 0.5 in all four channels; a second coat gives 0.5 + 0.5 * 0.5 = 0.75.
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float cov = coverage(shape(fx, fy));
            if (cov > 0)
                blend(x, y, paint(fx, fy), cov);
        }
}

void Canvas::fillMask(const Mask& m, int dx, int dy, const Paint& paint, float opacity) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            // The paint is asked at canvas coordinates, not mask ones, so a gradient stays put
            // when the mask is offset.
            float cov = m.at(x, y) * opacity;
            if (cov > 0)
                blend(x + dx, y + dy, paint(x + dx + 0.5f, y + dy + 0.5f), cov);
        }
}

void Canvas::shadow(const Sdf& shape, float dx, float dy, int blurRadius, Color c) {
    Mask m = Mask::fromSdf(w_, h_, [&](float x, float y) { return shape(x - dx, y - dy); });
    m.blur(blurRadius);
    fillMask(m, 0, 0, solid(c));
}

void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_)
                continue;
            const float* s = &src.px_[(static_cast<size_t>(y) * src.w_ + x) * 4];
            float a = s[3] * opacity;
            if (a <= 0)
                continue;
            float* p = &px_[(static_cast<size_t>(ty) * w_ + tx) * 4];
            // The source is already premultiplied, so only the opacity scales it; multiplying by
            // its alpha again would darken soft edges.
            for (int i = 0; i < 3; ++i) p[i] = s[i] * opacity + p[i] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
}

Canvas Canvas::extruded(int border) const {
    Canvas out(w_ + 2 * border, h_ + 2 * border);
    // std::clamp needs a low bound no greater than the high one, which an empty canvas would break
    // with w_ - 1 = -1.
    if (w_ == 0 || h_ == 0)
        return out;
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            // With a border of 2 on a width of 10, columns 0 to 2 copy column 0 and columns 11 to
            // 13 copy column 9.
            const int sx = std::clamp(x - border, 0, w_ - 1), sy = std::clamp(y - border, 0, h_ - 1);
            const float* s = &px_[(static_cast<size_t>(sy) * w_ + sx) * 4];
            std::copy(s, s + 4, &out.px_[(static_cast<size_t>(y) * out.w_ + x) * 4]);
        }
    return out;
}

void Canvas::clip(const Sdf& shape) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float k = coverage(shape(x + 0.5f, y + 0.5f));
            float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            for (int i = 0; i < 4; ++i) p[i] *= k;
        }
}

Color Canvas::premultiplied(int x, int y) const {
    const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Canvas::savePng(const std::string& path) const {
    std::vector<std::uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
        const float* p = &px_[i * 4];
        float a = std::clamp(p[3], 0.0f, 1.0f);
        // Straight alpha on disk; fully transparent pixels are written as zero so PNG compresses well.
        for (int c = 0; c < 3; ++c) {
            // Half-transparent white is held as 0.5 in each channel; dividing by alpha 0.5
            // restores 1, stored as 255. The threshold avoids dividing by an alpha near zero.
            float v = a > 0.0005f ? p[c] / a : 0.0f;
            out[i * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        out[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        if (out[i * 4 + 3] == 0)
            out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = 0;
    }
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(path.c_str(), w_, h_, 4, out.data(), w_ * 4)) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// ---- shapes

float sdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // Measures to a box shrunk by r, then takes r off. For hw 10, hh 5 and r 2, a point 13 right
    // of the centre has qx = 13 - 8 = 5 and a distance of 5 - 2 = 3; the centre itself gives -3 -
    // 2 = -5.
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    float len2 = vx * vx + vy * vy;
    float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - vx * t, py - vy * t) - r;
}

float sdPolygon(float x, float y, const std::vector<std::pair<float, float>>& v) {
    float d = 1e30f;
    float s = 1.0f;
    size_t n = v.size();
    // j trails i and starts at the last point, so the outline closes by itself. Neighbouring
    // points must differ, the last and first included, since the edge's squared length is a
    // divisor. An empty list leaves d huge and positive, which is outside everywhere.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
        float wx = x - v[i].first, wy = y - v[i].second;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Flips the sign for each edge that a horizontal ray from the point crosses, so an odd
        // count means inside, whichever way the points run. Testing >= at one end and < at the
        // other stops a shared corner from counting twice.
        bool c1 = y >= v[i].second, c2 = y<v[j].second, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<std::pair<float, float>> starPoints(float cx, float cy, float ro, float ri, int n, float rotDeg) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < 2 * n; ++i) {
        // The 90 degrees make rotation 0 point up, since y grows downwards. With n = 5 there are
        // 10 corners 36 degrees apart, the even ones at ro.
        float ang = (rotDeg - 90.0f) * 3.14159265f / 180.0f + i * 3.14159265f / n;
        float r = (i % 2 == 0) ? ro : ri;
        p.emplace_back(cx + r * std::cos(ang), cy + r * std::sin(ang));
    }
    return p;
}

std::vector<std::pair<float, float>> regularPoints(float cx, float cy, float r, int n, float rotDeg) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < n; ++i) {
        float ang = (rotDeg - 90.0f) * 3.14159265f / 180.0f + i * 2 * 3.14159265f / n;
        p.emplace_back(cx + r * std::cos(ang), cy + r * std::sin(ang));
    }
    return p;
}

Sdf roundRect(float cx, float cy, float w, float h, float r) {
    return [=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2, h / 2, r); };
}
Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return sdCircle(x, y, cx, cy, r); };
}
Sdf capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, r); };
}
Sdf polygon(std::vector<std::pair<float, float>> pts) {
    return [p = std::move(pts)](float x, float y) { return sdPolygon(x, y, p); };
}
Sdf ring(float cx, float cy, float r, float t) {
    // The band is centred on r: r = 10 and t = 4 cover radii 8 to 12.
    return [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, r)) - t / 2; };
}
Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf subtractShape(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf inset(Sdf a, float by) {
    // Adding to the distance moves the edge inwards: a circle of radius 10 with by = 3 ends at 7,
    // and a negative value grows the shape.
    return [=](float x, float y) { return a(x, y) + by; };
}

}  // namespace gen
