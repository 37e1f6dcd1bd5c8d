/*
 * Tests group membership by linear search; an empty group contains nothing.
 */
#include "WeightBlockGroup.h"

#include <algorithm>

bool WeightBlockGroup::contains(int shape) const {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}
