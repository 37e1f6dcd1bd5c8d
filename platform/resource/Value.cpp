/*
 * Stores one of eight kinds of value in a variant and converts between them on request. Numeric
 * reads go through asDouble, with asInt first trying text as a whole integer and clamping its
 * result. Vectors and maps are owned through pointers, so copying is deep and comparison looks at
 * the contents. Const container reads fall back to shared empty objects, while the mutable ones
 * replace a value of another type.
 */
#include "resource/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/NumberText.h"

namespace vt {

const Value Value::Null;

namespace {

const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// strtod over the whole text; 0 for text that is not a number.
double parseNumber(const std::string& s) {
    if (s.empty())
        return 0;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(d))
        return 0;
    return d;
}

// Converting a double outside int's range is undefined behaviour, so limits are checked before the
// cast: 3e9 gives 2147483647, and -2.7 truncates to -2.
int clampToInt(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(d);
}

// The shortest text that reads back as the same number of its own type (0.1f gives "0.1").
template <typename Real>
std::string formatReal(Real v) {
    return NumberText::shortest(v);
}

}  // namespace

Value::Value(int v) : v_(v) {}
Value::Value(float v) : v_(v) {}
Value::Value(double v) : v_(v) {}
Value::Value(bool v) : v_(v) {}
// Building a std::string from a null pointer is undefined, so null becomes an empty string, still
// of type STRING.
Value::Value(const char* v) : v_(std::string(v ? v : "")) {}
Value::Value(std::string v) : v_(std::move(v)) {}
Value::Value(ValueVector v) : v_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : v_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(const Value& other) : v_(copyOf(other.v_)) {}
Value::Value(Value&& other) noexcept : v_(std::move(other.v_)) {
    // A moved-from variant keeps its alternative, here possibly a null container pointer;
    // resetting it makes the source read as NONE.
    other.v_ = std::monostate{};
}
Value::~Value() = default;

Value& Value::operator=(const Value& other) {
    if (this != &other)
        v_ = copyOf(other.v_);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        v_ = std::move(other.v_);
        other.v_ = std::monostate{};
    }
    return *this;
}

// unique_ptr cannot be copied, so containers are rebuilt on the heap. Copying their elements comes
// back here through Value's copy constructor, which makes nested containers independent too.
Value::Storage Value::copyOf(const Storage& s) {
    if (auto* vec = std::get_if<std::unique_ptr<ValueVector>>(&s))
        return std::make_unique<ValueVector>(*vec ? **vec : ValueVector{});
    if (auto* map = std::get_if<std::unique_ptr<ValueMap>>(&s))
        return std::make_unique<ValueMap>(*map ? **map : ValueMap{});
    return std::visit(
        [](const auto& x) -> Storage {
            using T = std::decay_t<decltype(x)>;
            // visit compiles this lambda for each alternative, and returning a unique_ptr by copy
            // would not compile. Containers have already returned above, so this branch only
            // satisfies the compiler.
            if constexpr (std::is_same_v<T, std::unique_ptr<ValueVector>> ||
                          std::is_same_v<T, std::unique_ptr<ValueMap>>)
                return std::monostate{};
            else
                return x;
        },
        s);
}

Value::Type Value::getType() const {
    // The order must match the alternatives of Storage, because the variant's index selects the
    // entry: a double is at index 3, hence DOUBLE.
    static constexpr Type kTypes[] = {Type::NONE,    Type::INTEGER, Type::FLOAT,  Type::DOUBLE,
                                      Type::BOOLEAN, Type::STRING,  Type::VECTOR, Type::MAP};
    return kTypes[v_.index()];
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::INTEGER:
            return std::get<int>(v_);
        case Type::FLOAT:
            return std::get<float>(v_);
        case Type::DOUBLE:
            return std::get<double>(v_);
        case Type::BOOLEAN:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::STRING:
            return parseNumber(std::get<std::string>(v_));
        default:
            return 0;
    }
}

int Value::asInt() const {
    if (auto* i = std::get_if<int>(&v_))
        return *i;
    if (auto* s = std::get_if<std::string>(&v_)) {
        // Integers in text keep full precision ("2147483647"); "1.5" falls back to the real.
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // otherwise reject a good number.
        errno = 0;
        long n = std::strtol(s->c_str(), &end, 10);
        if (end != s->c_str() && *end == '\0' && errno == 0)
            return clampToInt(double(n));
    }
    return clampToInt(asDouble());
}

float Value::asFloat() const {
    return float(asDouble());
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(v_);
        case Type::STRING: {
            const std::string& s = std::get<std::string>(v_);
            // These words match by exact case. Other text counts as a number, so "2" is true,
            // while "0" and unknown words are false.
            if (s == "true" || s == "YES" || s == "yes")
                return true;
            if (s == "false" || s == "NO" || s == "no" || s.empty())
                return false;
            return parseNumber(s) != 0;
        }
        default:
            // Null and containers convert to 0, so even a filled vector or map is false.
            return asDouble() != 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::INTEGER:
            return std::to_string(std::get<int>(v_));
        case Type::FLOAT:
            return formatReal(std::get<float>(v_));
        case Type::DOUBLE:
            return formatReal(std::get<double>(v_));
        case Type::BOOLEAN:
            return std::get<bool>(v_) ? "true" : "false";
        case Type::STRING:
            return std::get<std::string>(v_);
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    auto* p = std::get_if<std::unique_ptr<ValueVector>>(&v_);
    return p && *p ? **p : kEmptyVector;
}

ValueVector& Value::asValueVector() {
    auto* p = std::get_if<std::unique_ptr<ValueVector>>(&v_);
    if (!p || !*p) {
        // The old content is discarded here: calling this on the integer 5 leaves an empty vector.
        // The pointer is then fetched again, as the earlier lookup found none.
        v_ = std::make_unique<ValueVector>();
        p = std::get_if<std::unique_ptr<ValueVector>>(&v_);
    }
    return **p;
}

const ValueMap& Value::asValueMap() const {
    auto* p = std::get_if<std::unique_ptr<ValueMap>>(&v_);
    return p && *p ? **p : kEmptyMap;
}

ValueMap& Value::asValueMap() {
    auto* p = std::get_if<std::unique_ptr<ValueMap>>(&v_);
    if (!p || !*p) {
        v_ = std::make_unique<ValueMap>();
        p = std::get_if<std::unique_ptr<ValueMap>>(&v_);
    }
    return **p;
}

bool Value::operator==(const Value& other) const {
    // No conversion takes place, so integer 1 and double 1.0 are unequal.
    if (getType() != other.getType())
        return false;
    switch (getType()) {
        case Type::NONE:
            return true;
        case Type::VECTOR:
            // Comparing the variants directly would compare pointer addresses, and equal copies
            // would differ.
            return asValueVector() == other.asValueVector();
        case Type::MAP:
            return asValueMap() == other.asValueMap();
        default:
            return v_ == other.v_;
    }
}

// The result refers into the map or to the shared null, so it must not outlive the map or the
// entry.
const Value& valueForKey(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

}  // namespace vt
