/*
 * Checks how a Value converts to each plain type and how its containers behave. A table of values
 * runs through every conversion in one loop, then a nested map is copied, changed and moved to
 * show who owns the contents.
 */
#include <gtest/gtest.h>

#include <climits>

#include "resource/Value.h"

namespace vt {
namespace {

struct Conversion {
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
};

TEST(Value, ConvertsLeniently) {
    // Fractions are cut, not rounded, so 1.75 gives 1, and 1e300 stops at INT_MAX. The bool
    // doesn't follow the int: 0.1 gives 0 yet true, as does the text "true".
    const Conversion table[] = {
        {Value(), 0, 0, false, ""},
        {Value(7), 7, 7, true, "7"},
        {Value(-3), -3, -3, true, "-3"},
        {Value(2.5f), 2, 2.5, true, "2.5"},
        {Value(0.1), 0, 0.1, true, "0.1"},
        {Value(0.1f), 0, double(0.1f), true, "0.1"},
        {Value(1e300), INT_MAX, 1e300, true, "1e+300"},
        {Value(true), 1, 1, true, "true"},
        {Value(false), 0, 0, false, "false"},
        {Value("12"), 12, 12, true, "12"},
        {Value("2147483647"), INT_MAX, 2147483647.0, true, "2147483647"},
        {Value("1.75"), 1, 1.75, true, "1.75"},
        {Value("true"), 0, 0, true, "true"},
        {Value("0"), 0, 0, false, "0"},
        {Value("banana"), 0, 0, false, "banana"},
        {Value(""), 0, 0, false, ""},
        {Value(ValueVector{Value(1)}), 0, 0, false, ""},
        {Value(ValueMap{{"k", Value(1)}}), 0, 0, false, ""},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(c.value.asFloat(), float(c.asDouble));
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, ContainersCopyDeeplyAndOtherTypesGiveEmptyOnes) {
    ValueMap inner{{"n", Value(1)}};
    Value original(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value("a")})}});
    Value copy = original;
    // Writes through the references that the non-const accessors return, two maps deep; a shared
    // inner map would turn the original's 1 into 2 as well.
    copy.asValueMap()["inner"].asValueMap()["n"] = Value(2);
    EXPECT_EQ(valueForKey(valueForKey(original.asValueMap(), "inner").asValueMap(), "n").asInt(), 1);
    EXPECT_FALSE(copy == original);

    // Const matters here: the non-const accessor used on mutableNumber below turns the number into
    // a container, while this one leaves it alone.
    const Value number(5);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(valueForKey(original.asValueMap(), "missing").isNull());

    Value moved = std::move(copy);
    EXPECT_EQ(moved.getType(), Value::Type::MAP);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from is defined as null

    Value mutableNumber(5);
    mutableNumber.asValueVector().push_back(Value(1));
    EXPECT_EQ(mutableNumber.getType(), Value::Type::VECTOR);
    // The 5 isn't kept as a first element; only the pushed 1 is there.
    EXPECT_EQ(mutableNumber.asValueVector().size(), 1u);
}

}  // namespace
}  // namespace vt
