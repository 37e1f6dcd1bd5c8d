#pragma once
// Value: what a key-value description file holds (an XML property list read by FileUtils).
// One of null, int, float, double, bool, string, ValueMap or ValueVector, with lenient
// conversions: asking for another type converts where that makes sense ("12" -> 12, 1 -> true)
// and yields 0 / false / "" / empty otherwise, never a crash.
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace vt {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const;
    bool isNull() const { return getType() == Type::NONE; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // Containers: the const forms give a shared empty container for other types; the mutable
    // forms turn a value of another type into an empty container first.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;

    static const Value Null;

private:
    // Containers sit behind pointers so that Value can hold maps and vectors of itself.
    using Storage = std::variant<std::monostate, int, float, double, bool, std::string,
                                 std::unique_ptr<ValueVector>, std::unique_ptr<ValueMap>>;
    static Storage copyOf(const Storage& s);
    Storage v_;
};

// Looks up `key` in `map`; Value::Null when absent. Saves a find()/end() dance at call sites.
const Value& valueForKey(const ValueMap& map, const std::string& key);

}  // namespace vt
