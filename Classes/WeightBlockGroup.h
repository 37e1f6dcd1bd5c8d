#pragma once
// WeightBlockGroup: one weighted group of shapes of a dealing tier. A value type; `cumulative`
// is the running sum of the weights up to and including this group in its tier's list.
#include <vector>

struct WeightBlockGroup {
    int weight = 0;
    std::vector<int> shapes;
    int cumulative = 0;

    WeightBlockGroup() = default;
    WeightBlockGroup(int weight_, std::vector<int> shapes_) : weight(weight_), shapes(std::move(shapes_)) {}

    bool contains(int shape) const;
};
