/*
 * Turns a catalogue mask into a group of cell nodes, supplies shape numbers for dealing and
 * changes how the cells look. Construction prepares the mask pointers, the weight groups and a
 * copy of the scripted sequence, so a shape can be drawn before the piece is built. initBlock2
 * then creates the cells, and the look methods loop over them, doing nothing while the piece is
 * empty.
 */
#include "Block.h"

#include <algorithm>

#include "BlockUnit.h"
#include "BlockWeights.h"
#include "GameEngine.h"
#include "base/Log.h"
#include "scene/Sprite.h"

// Static because each piece holds its own copy of the sequence; a position kept per piece would
// hand out the first shape again from every new piece.
int Block::scriptedCursor = 0;

namespace {

constexpr std::uint8_t kHintOpacity = 122;

}  // namespace

Block* Block::create() {
    auto* piece = new Block();
    if (!piece->init()) {
        piece->release();
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

Block::Block() {
    initBlocksIndexes();
    initWeightBlockGroup();
    initSimpleBlock();
}

Block::~Block() = default;

bool Block::init() {
    return vt::Node::init();
}

void Block::initBlocksIndexes() {
    for (int s = 0; s < BlockConfig::SHAPE_COUNT; ++s) shapeMasks[s] = BlockConfig::shapeMask(s);
}

bool Block::initBlock2(int shapeIndex, int colourIndex) {
    if (!BlockConfig::isValidShape(shapeIndex)) {
        vt::log("Block: shape %d is not in the catalogue (0 to 30); the piece stays empty", shapeIndex);
        return false;
    }
    // A second build would add new cells over the old ones and leave the old mask entries set.
    if (!cells.empty()) {
        vt::log("Block: piece already built as shape %d; shape %d refused", shape, shapeIndex);
        return false;
    }
    cellCount = 0;
    shape = shapeIndex;
    colour = colourIndex;
    int highestRow = -1, highestColumn = -1;
    const int* shapeMaskEntries = shapeMasks[shapeIndex];
    for (int j = 0; j < BlockConfig::MASK_ENTRIES; ++j) {
        if (!shapeMaskEntries[j])
            continue;
        ++cellCount;
        // Entry 7, for example, lands in row 1, column 2 (7 / 5 and 7 % 5).
        int row = j / kGridSize, column = j % kGridSize;
        highestRow = std::max(highestRow, row);
        highestColumn = std::max(highestColumn, column);
        mask[row][column] = 1;

        BlockUnit* cell = BlockUnit::create();
        cell->initUnit(colourIndex);
        cell->row = row;
        cell->col = column;
        cell->setAnchorPoint(vt::Vec2(0.5f, 0.5f));
        // With the centre anchor, the half step puts the lower-left corner of mask position (0, 0)
        // on the piece's origin: column 0 is centred at 37.25, column 2 at 186.25.
        cell->setPosition((column + 0.5f) * CELL_PITCH, (row + 0.5f) * CELL_PITCH);
        addChild(cell);
        cells.push_back(cell);
    }
    width = highestColumn + 1;
    height = highestRow + 1;
    // Whole design units, cut toward zero: 3 x 74.5 = 223.5 gives 223.
    pixelWidth = static_cast<int>(width * static_cast<double>(CELL_PITCH));
    pixelHeight = static_cast<int>(height * static_cast<double>(CELL_PITCH));
    setContentSize(vt::Size(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)));
    return true;
}

void Block::initWeightBlockGroup() {
    // The score is read once here, so a later change does not reach this piece's groups until this
    // runs again.
    initWeightBlockGroup(GameEngine::getInstance()->_score);
}

void Block::initWeightBlockGroup(int score) {
    weightGroups = BlockWeights::groupsForScore(score);
}

int Block::getBlockIndexByWeight() {
    return BlockWeights::drawShape(weightGroups);
}

int Block::getBlockGroupIndexByBlockIndex(int shapeIndex) const {
    return BlockWeights::groupIndexOf(weightGroups, shapeIndex);
}

int Block::getBlockIndexByWeightExceptIndex(int shapeIndex) {
    return BlockWeights::drawShapeExcept(weightGroups, shapeIndex);
}

void Block::initSimpleBlock() {
    const auto& sequence = BlockWeights::scriptedSequence();
    scriptedShapes.assign(sequence.begin(), sequence.end());
}

int Block::getSimpleBlock() {
    const int length = static_cast<int>(scriptedShapes.size());
    if (scriptedCursor < 0 || scriptedCursor >= length) {
        // The sequence is used up; never read past its end.
        vt::log("Block: first-launch sequence used up (position %d of %d); drawing by weight", scriptedCursor,
                length);
        GameEngine::getInstance()->dealMode = 1;
        return getBlockIndexByWeight();
    }
    int result = scriptedShapes[scriptedCursor];
    ++scriptedCursor;
    // The mode changes together with the last scripted shape, so the engine is already in mode 1
    // before another shape is asked for.
    if (scriptedCursor == length)
        GameEngine::getInstance()->dealMode = 1;
    return result;
}

void Block::showDropable(bool fits) {
    for (BlockUnit* cell : cells) {
        if (fits) {
            // changeColor swaps the picture but leaves opacity alone, so the call after it is what
            // undoes an earlier dimming.
            cell->changeColor(colour);
            cell->setDropableView(true);
        } else {
            cell->setDropableView(false);
        }
    }
}

void Block::setHintState() {
    for (BlockUnit* cell : cells) {
        if (cell->mainSprite)
            cell->mainSprite->setOpacity(kHintOpacity);
    }
}

void Block::setBlockUnitScale(float scale) {
    // Scaling the picture rather than the cell leaves the crack and shine sprites at their own
    // size.
    for (BlockUnit* cell : cells) {
        if (cell->mainSprite)
            cell->mainSprite->setScale(scale);
    }
}
