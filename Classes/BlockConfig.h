#pragma once
// BlockConfig: the constant piece catalogue. 31 shapes as 5 x 5 masks (entry j is mask row j / 5,
// column j % 5, row 0 lowest, like the board), the sprite frame of each colour index, and the
// cell pitch shared by pieces and the board. Pieces and the rules engine read the same tables;
// nothing ever writes them.

// The catalogue itself, by shape index: 25 entries each, 1 where the shape has a cell.
extern const int BLOCK_SHAPES[31][25];

// Distance between the centres of neighbouring cells, in pieces and on the board.
inline constexpr float CELL_PITCH = 74.5f;

class BlockConfig {
public:
    static constexpr int SHAPE_COUNT = 31;
    static constexpr int MASK_SIDE = 5;
    static constexpr int MASK_ENTRIES = MASK_SIDE * MASK_SIDE;
    // Colour indexes 0 (grey) to 7; pieces are dealt in 1 to 7.
    static constexpr int COLOUR_COUNT = 8;
    static constexpr int PIECE_COLOURS = 7;
    static constexpr const char* SPRITE_SHEET = "res/plist/game.plist";

    static bool isValidShape(int shape) { return shape >= 0 && shape < SHAPE_COUNT; }
    // The 25 mask entries (0 or 1) of `shape`, or nullptr when it is outside 0..30.
    // The pointer stays valid for the whole process.
    static const int* shapeMask(int shape);
    // "block_gray.png" for 0, "block_1.png" ... "block_7.png"; nullptr outside 0..7.
    static const char* colourFrameName(int colour);
};
