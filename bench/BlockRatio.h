#pragma once
// BlockRatio: the cost of a frame against a reference frame when both are measured in the same
// run, in alternating blocks, so that load coming and going on the machine moves both sides
// alike. The ratio is that of the medians of all frames; its spread is the interquartile range
// of the ratios of each pair of blocks (game block median over the reference block median that
// follows it), which tells noise from a change: two runs whose ranges overlap do not differ.
//
// Room for the samples is reserved up front, so recording a frame never touches the heap.
#include <cstddef>
#include <vector>

class BlockRatio {
public:
    // Room for `frames` frames of each side, in blocks of `blockFrames` (at least 1).
    BlockRatio(std::size_t frames, std::size_t blockFrames);

    void addGame(double ms) { game_.push_back(ms); }
    void addReference(double ms) { reference_.push_back(ms); }
    // True once the game side has a whole block more than the reference side: its turn is over.
    bool referenceDue() const;
    // The game side has all its frames (the reference side may still owe a block).
    bool gameFull() const { return game_.size() >= frames_; }
    std::size_t blockFrames() const { return block_; }

    // Over the pairs of blocks both sides completed; NAN when there is none.
    double ratioOfMedians() const;
    double gameMedian() const;
    double referenceMedian() const;
    // Quartiles of the per-block ratios (q = 0.25, 0.75); NAN when there is no pair.
    double blockRatioQuantile(double q) const;
    std::size_t pairs() const;

    // The value below which `q` of the sorted `values` lie (nearest rank); NAN when empty.
    static double quantile(std::vector<double> values, double q);

private:
    std::vector<double> paired(const std::vector<double>& side) const;

    std::size_t frames_, block_;
    std::vector<double> game_, reference_;
};
