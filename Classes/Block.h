#pragma once
// Block: a piece, the node the player drags from the tray onto the board. A group of cells
// (BlockUnit children) of one colour in one of the 31 catalogue shapes, anchored at the lower-left
// corner of mask position (0, 0). A piece is either a tray piece (scale 0.42, picked up by the
// player) or a hidden full-size hint piece that the board layer shows where a drop would land.
//
// A new piece takes the weight tier of the rules engine's current score and the first-launch
// sequence; the dealer asks it for its shape, then builds it once with initBlock2.
//
// Ownership: created autoreleased; the layer it is added to keeps it alive. Its cells are its
// children; `cells` points at them without owning them. Main thread only.
#include <array>
#include <vector>

#include "BlockConfig.h"
#include "WeightBlockGroup.h"
#include "base/Types.h"
#include "scene/Node.h"

class BlockUnit;

class Block : public vt::Node {
public:
    static Block* create();
    bool init() override;
    ~Block() override;

    // --- catalogue and build -----------------------------------------------------------------
    void initBlocksIndexes();
    // Builds one cell per mask entry of `shape` in `colour` (a colour outside 1..7 shows
    // colour 1, while `colour` keeps the given value). Meant for a new, empty piece. A shape
    // outside 0..30 is refused with a log line: the piece stays empty. True when built.
    bool initBlock2(int shape, int colour);
    int getWidth() const { return pixelWidth; }
    int getHeight() const { return pixelHeight; }
    int getScore() const { return cellCount; }
    const std::vector<BlockUnit*>& getCells() const { return cells; }

    // --- weighted selection and the first-launch sequence -------------------------------------
    // The tier of the rules engine's current score.
    void initWeightBlockGroup();
    void initWeightBlockGroup(int score);
    int getBlockIndexByWeight();
    int getBlockGroupIndexByBlockIndex(int shape) const;
    int getBlockIndexByWeightExceptIndex(int shape);
    void initSimpleBlock();
    // The next scripted shape; the 27th switches the engine's deal mode to weighted. Asked
    // again after that, it logs, switches to weighted and draws by weight instead.
    int getSimpleBlock();

    // Process-wide position in the first-launch sequence, never reset during play.
    static int scriptedCursor;

    // --- looks -------------------------------------------------------------------------------
    // Dropable: every cell back in the piece's colour at full opacity; otherwise dimmed.
    void showDropable(bool dropable);
    // Hint look: every cell picture at opacity 122.
    void setHintState();
    // Scales every cell picture; cell positions stay CELL_PITCH apart.
    void setBlockUnitScale(float scale);

    // --- data --------------------------------------------------------------------------------
    static constexpr int kGridSize = BlockConfig::MASK_SIDE;
    int gridSize = kGridSize;
    std::vector<BlockUnit*> cells;  // ascending mask order
    vt::Rect touchRect;             // unscaled box around the tray slot, parent space
    int width = 0, height = 0;      // cells
    vt::Vec2 homePosition;
    bool dropable = true;
    int cellCount = 0;
    int colour = 0;
    int shape = -1;  // -1 until built
    const int* shapeMasks[BlockConfig::SHAPE_COUNT] = {};
    std::vector<WeightBlockGroup> weightGroups;
    std::vector<int> scriptedShapes;
    int mask[kGridSize][kGridSize] = {};  // [row][column]
    int pixelWidth = 0, pixelHeight = 0;

protected:
    Block();
};
