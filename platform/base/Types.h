/*
 * Supplies small values that are copied freely and own nothing, with most of their arithmetic
 * usable in constant expressions. Points and sizes combine into rectangles for hit and overlap
 * tests, and transforms map points and chain by multiplication. Comparison is member by member and
 * exact, with no tolerance for rounding in the float types. The named constants are declared
 * inside each type and defined after it, because a type is still incomplete within its own body.
 */
#pragma once
// Value types of the 2-D layer: points, sizes, rectangles, colours, blend functions, transforms.
#include <cmath>
#include <cstdint>

namespace vt {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact float comparison: results reached by different arithmetic may differ in the last bit
    // and compare unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    static const Vec2 ZERO;
};
// inline lets each source file that includes this header share one definition.
inline constexpr Vec2 Vec2::ZERO{0, 0};
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

// An origin plus a size. The tests below take origin as the minimum corner, so they expect width
// and height not to be negative.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges included, as hit tests on a grid of touching cells expect.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // True unless one rectangle lies wholly beside, above or below the other. Touching edges
        // count: (0, 0, 10, 10) and (10, 0, 5, 5) intersect, since 10 < 10 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator==(const Rect&) const = default;
    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static const Color3B WHITE;
    static const Color3B BLACK;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// Defaults to opaque white, like the byte colours, but with 1 as full intensity; nothing here
// clamps the components.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
};

// GL blend factors by value, so code that never touches GL can still name them.
namespace blend {
inline constexpr unsigned ZERO = 0;
inline constexpr unsigned ONE = 1;
inline constexpr unsigned SRC_COLOR = 0x0300;
inline constexpr unsigned ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr unsigned SRC_ALPHA = 0x0302;
inline constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr unsigned DST_ALPHA = 0x0304;
inline constexpr unsigned ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr unsigned DST_COLOR = 0x0306;
inline constexpr unsigned ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace blend

// The factors for blending: the drawn colour times src plus the colour already there times dst.
// The default equals ALPHA_PREMULTIPLIED.
struct BlendFunc {
    unsigned src = blend::ONE;
    unsigned dst = blend::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc&) const = default;
    // Pictures are stored with premultiplied alpha.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // For colours not yet multiplied by their alpha: the source factor does it while blending.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // Keeps the whole destination and adds the source scaled by its alpha, so overlaps get
    // brighter.
    static const BlendFunc ADDITIVE;
    // One times the source plus zero times the destination: the source replaces what was there.
    static const BlendFunc DISABLE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{blend::SRC_ALPHA, blend::ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{blend::ONE, blend::ZERO};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults make the identity, which inverse() relies on when it returns {}.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o): apply o first, then this.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // The order matters. With this moving x by 10 and o scaling by 2, the product has a = 2
        // and tx = 10, so x = 3 maps to 16; swapped, tx is 20 and 3 maps to 26.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A zero determinant means the transform flattens the plane and cannot be undone; the
        // caller gets the identity, with no other sign of it.
        if (det == 0)
            return {};
        float inv = 1.0f / det;
        // Inverts the 2x2 part and carries the translation back through it. Scale 2 with tx = 10
        // has det 4, giving a = 0.5 and tx = -20 * 0.25 = -5, so 16 maps back to 3.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    static const AffineTransform IDENTITY;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace vt
