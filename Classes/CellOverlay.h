#pragma once
// CellOverlay: draws the crack and shine pictures of the board's resting cells above all of
// the cells, every crack and then every shine, so each kind goes to the renderer as one run of
// quads with one texture and one blend (one draw call) instead of alternating with the cells'
// squares. The pictures stay children of their cells (actions, visibility and ownership are the
// cell's); a resting cell draws only its square and hands the other two to the overlay for the
// frame (BlockUnit::visit). The board layer owns one, above the cells' z-order.
// Main thread only.
#include <vector>

#include "base/Types.h"
#include "scene/Node.h"

class BlockUnit;

class CellOverlay : public vt::Node {
public:
    static CellOverlay* create();
    bool init() override;

    // Whether `cell` should hand its pictures over: it rests directly on the overlay's parent
    // below the overlay, and the overlay is drawn.
    bool takes(const BlockUnit* cell) const;
    // `cell` was drawn this frame with `cellToWorld`; its crack and shine wait for the overlay.
    void add(BlockUnit* cell, const vt::AffineTransform& cellToWorld);

    void draw(vt::Renderer& renderer, const vt::AffineTransform& nodeToWorld) override;

    // Cells handed over in the frame being drawn.
    std::size_t pendingCells() const { return pending_.size(); }

protected:
    CellOverlay() = default;

private:
    struct Pending {
        BlockUnit* cell;
        vt::AffineTransform cellToWorld;
    };
    // Only for the frame being drawn: a cell handed over in another frame may be gone.
    std::vector<Pending> pending_;
    unsigned pendingFrame_ = 0;
};
