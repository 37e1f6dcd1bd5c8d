// The widgets the engine puts on the board layer: tutorial pictures, finger and tips, the
// loaded pieces and cells, and the score labels.
#include "GameEngine.h"

#include "Block.h"
#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "base/Log.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

// --- widgets ---------------------------------------------------------------------------------

void GameEngine::initGuide(int lesson) {
    // The lesson pictures, finger and tips arrive with the play screen; until then a lesson is
    // its board and pieces alone.
    if (lesson < 1 || lesson > 4) return;
}

void GameEngine::initUiWidget() {
    if (!layer) {
        vt::log("GameEngine::initUiWidget: no board layer attached");
        return;
    }
    auto attach = [this](vt::Node* node) {
        if (!node || node->getParent() == layer) return;
        vt::RefPtr<vt::Node> keep(node);
        if (node->getParent()) node->removeFromParent();
        layer->addChild(node, 10);
    };
    for (int n = 0; n < TRAY_SLOTS; ++n) {
        if (trayBlocks[n] && hintBlocks[n]) {
            attach(trayBlocks[n]);
            attach(hintBlocks[n]);
        }
    }
    for (BlockUnit* cell : boardUnits) attach(cell);
    // What the layer holds now is owned by it.
    std::erase_if(detachedNodes, [](const vt::RefPtr<vt::Node>& n) { return n->getParent() != nullptr; });

    labelGotScore = vt::Label::createWithBMFont("res/plist/scoreFonts.fnt", "0", vt::TextHAlignment::LEFT);
    if (labelGotScore) {
        labelGotScore->setPosition(offsetX + 355, 100);
        labelGotScore->setVisible(false);
        layer->addChild(labelGotScore, 20);
    }
}
