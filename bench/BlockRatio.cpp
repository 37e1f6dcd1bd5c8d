/*
 * Collects frame times of two sides and compares them by medians. The caller adds game samples
 * until referenceDue, then a block of reference samples, and reads the results at the end. Samples
 * pair up by position, so the order of adding matters.
 */
#include "BlockRatio.h"

#include <algorithm>
#include <cmath>

BlockRatio::BlockRatio(std::size_t frames, std::size_t blockFrames)
    : frames_(frames), block_(std::max<std::size_t>(1, blockFrames)) {
    // A last block may run past `frames` by less than one block.
    game_.reserve(frames_ + block_);
    reference_.reserve(frames_ + block_);
}

bool BlockRatio::referenceDue() const {
    // With blocks of 10, true at 10 game and 0 reference samples, and false again once the
    // reference has its 10.
    return game_.size() >= reference_.size() + block_;
}

std::size_t BlockRatio::pairs() const {
    return std::min(game_.size(), reference_.size()) / block_;
}

std::vector<double> BlockRatio::paired(const std::vector<double>& side) const {
    // Drops the tail that has no partner, so both medians cover equally many frames.
    return std::vector<double>(side.begin(), side.begin() + std::ptrdiff_t(pairs() * block_));
}

double BlockRatio::quantile(std::vector<double> values, double q) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    // Ranks count from 1: four values at q = 0.5 give rank 2, index 1, the lower middle one. The
    // clamp keeps q = 0 at the first value.
    const double rank = std::ceil(q * double(values.size()));
    return values[std::size_t(std::clamp(rank - 1, 0.0, double(values.size() - 1)))];
}

double BlockRatio::gameMedian() const {
    return quantile(paired(game_), 0.5);
}

double BlockRatio::referenceMedian() const {
    return quantile(paired(reference_), 0.5);
}

double BlockRatio::ratioOfMedians() const {
    return gameMedian() / referenceMedian();
}

double BlockRatio::blockRatioQuantile(double q) const {
    std::vector<double> ratios;
    for (std::size_t b = 0; b < pairs(); ++b) {
        const auto from = std::ptrdiff_t(b * block_), to = std::ptrdiff_t((b + 1) * block_);
        const double game = quantile({game_.begin() + from, game_.begin() + to}, 0.5);
        const double reference = quantile({reference_.begin() + from, reference_.begin() + to}, 0.5);
        ratios.push_back(game / reference);
    }
    return quantile(ratios, q);
}
