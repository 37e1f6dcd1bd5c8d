// Dealing a new tray of three pieces, each with its hidden hint copy.
#include "GameEngine.h"

#include "Block.h"
#include "Layers/PlayCoreLayer.h"
#include "base/Random.h"

void GameEngine::getNewBlocks() {
    playEffect("res/sounds/block_appear.mp3");
    int group[TRAY_SLOTS] = {-1, -1, -1};
    for (int n = 0; n < TRAY_SLOTS; ++n) {
        // Callers deal into an empty tray; a leftover piece must not stay on the layer untracked.
        dropDetached(trayBlocks[n]);
        dropDetached(hintBlocks[n]);

        const int colour = static_cast<int>(vt::Random::arc4random() % 7) + 1;
        // The piece reads the current score for its weight tier when it is created.
        Block* chooser = Block::create();
        int shape = 0;
        if (dealMode == 3) {
            shape = chooser->getSimpleBlock();
        } else {
            shape = chooser->getBlockIndexByWeight();
            group[n] = chooser->getBlockGroupIndexByBlockIndex(shape);
            // Never three shapes of one weight group: the third is drawn from the others.
            if (group[0] == group[1] && group[1] == group[2])
                shape = chooser->getBlockIndexByWeightExceptIndex(shape);
        }

        Block* piece = makeTrayPiece(n, shape, colour, chooser);
        Block* hint = makeHintPiece(n, shape, colour);
        trayBlocks[n] = piece;
        hintBlocks[n] = hint;
        if (layer) {
            layer->addChild(piece, 10);
            layer->addChild(hint, 10);
        } else {
            keepUntilAttached(piece);
            keepUntilAttached(hint);
        }
    }
    saveGameConfig();
}
