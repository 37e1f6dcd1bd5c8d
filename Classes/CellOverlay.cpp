#include "CellOverlay.h"

#include <algorithm>

#include "BlockUnit.h"
#include "scene/Director.h"
#include "scene/Sprite.h"

namespace {
// A full board, a shadow cell and room to spare: the list never grows during play.
constexpr std::size_t kReservedCells = 128;
// More crack pictures than this draw one by one, in board order.
constexpr std::size_t kCrackGroups = 8;
}  // namespace

CellOverlay* CellOverlay::create() {
    auto* overlay = new CellOverlay();
    if (!overlay->init()) {
        overlay->release();
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool CellOverlay::init() {
    if (!vt::Node::init())
        return false;
    pending_.reserve(kReservedCells);
    return true;
}

bool CellOverlay::takes(const BlockUnit* cell) const {
    return cell && isVisible() && getParent() && cell->getParent() == getParent() &&
           cell->getLocalZOrder() < getLocalZOrder();
}

void CellOverlay::add(BlockUnit* cell, const vt::AffineTransform& cellToWorld) {
    const unsigned frame = vt::Director::getInstance()->getTotalFrames();
    if (frame != pendingFrame_) {
        pending_.clear();
        pendingFrame_ = frame;
    }
    pending_.push_back({cell, cellToWorld});
}

void CellOverlay::draw(vt::Renderer& renderer, const vt::AffineTransform&) {
    if (pendingFrame_ != vt::Director::getInstance()->getTotalFrames()) {
        pending_.clear();
        return;
    }
    // Cracks first: on each cell the crack lies under the shine. The cracks come in a few
    // pictures; cells do not overlap at rest, so grouping them by picture changes no pixel and
    // makes one draw call per picture.
    vt::Texture2D* drawn[kCrackGroups] = {};
    std::size_t groups = 0;
    for (std::size_t first = 0; first < pending_.size(); ++first) {
        const vt::Sprite* crack = pending_[first].cell->crackSprite;
        if (!crack)
            continue;
        vt::Texture2D* texture = crack->getTexture();
        if (std::find(drawn, drawn + groups, texture) != drawn + groups)
            continue;
        const bool grouped = groups < kCrackGroups;
        if (grouped)
            drawn[groups++] = texture;
        for (std::size_t i = first; i < pending_.size(); ++i) {
            vt::Sprite* same = pending_[i].cell->crackSprite;
            if (same && same->getTexture() == texture && (grouped || i == first))
                same->visit(renderer, pending_[i].cellToWorld, true);
        }
    }
    for (const Pending& p : pending_) {
        if (p.cell->wipeSprite)
            p.cell->wipeSprite->visit(renderer, p.cellToWorld, true);
    }
    pending_.clear();
}
