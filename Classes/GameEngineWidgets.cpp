// The widgets the engine puts on the board layer: tutorial pictures, finger and tips, the
// loaded pieces and cells, and the score labels; and the set-up of each lesson's pictures.
#include "FrameClass.h"
#include "GameEngine.h"

#include <string>

#include "Block.h"
#include "BlockConfig.h"
#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "action/FadeIn.h"
#include "action/FadeOut.h"
#include "action/MoveBy.h"
#include "action/MoveTo.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/Sequence.h"
#include "base/Log.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace {

struct TipSpec {
    const char* file;
    float x;      // without the horizontal offset
    float y;      // ordinary frames
    float yTall;  // 1125 x 2436
};
constexpr TipSpec kTips[3] = {
    {"res/images/guide_tip1.png", 282, 606, 736},
    {"res/images/guide_tip2.png", 319, 646, 776},
    {"res/images/guide_tip3.png", 356, 608, 738},
};

// The finger's path of lessons 1 to 3 on an ordinary frame.
struct FingerPath {
    float startX, lowerY;
    float targetX, upperY;
    float turn;  // degrees
};
constexpr FingerPath kFingerPaths[3] = {
    {340, 180, 320, 568, 20},
    {340, 160, 340, 600, 20},
    {350, 175, 365, 648, 15},
};

vt::Sprite* hiddenSprite(const std::string& file, vt::Node* layer, int z) {
    vt::Sprite* sprite = vt::Sprite::create(file);
    if (!sprite)
        return nullptr;
    sprite->setVisible(false);
    layer->addChild(sprite, z);
    return sprite;
}

void showCellDragLesson(GameEngine& e) {
    if (e.guideImages[2])
        e.guideImages[2]->setVisible(false);
    if (e.guideTips[2])
        e.guideTips[2]->setVisible(false);
    vt::Sprite* finger = e.guideFinger;
    if (!finger)
        return;
    finger->stopAllActions();
    finger->setRotation(0);
    finger->setVisible(true);
    // From the lower half of cell (5, 5) one row up: the gesture of lifting that cell. The cell is
    // drawn with the horizontal offset, so the finger is too.
    const vt::Rect& cell = e.boardRects[45];
    finger->setPosition(cell.getMidX() + e.offsetX + 29.8f, cell.getMidY() - 37.25f);
    finger->runAction(vt::RepeatForever::create(vt::Sequence::create(
        vt::MoveBy::create(1, {0, CELL_PITCH}), vt::RotateBy::create(1, 15),
        vt::MoveBy::create(1, {0, -CELL_PITCH}), vt::RotateBy::create(0.1f, -15), nullptr)));
}

}  // namespace

// --- widgets ---------------------------------------------------------------------------------

void GameEngine::initUiWidget() {
    if (!layer) {
        vt::log("GameEngine::initUiWidget: no board layer attached");
        return;
    }
    const FrameClass frame = currentFrameClass();

    // Tutorial pictures, finger and tips: made once, hidden until a lesson shows them.
    for (int i = 0; i < 3; ++i) {
        if (guideImages[i])
            continue;
        const std::string n = std::to_string(i + 1);
        if (frame == FrameClass::Tall) {
            guideImages[i] = hiddenSprite("res/images/iphonex_guide_" + n + ".png", layer, 20);
            if (!guideImages[i])
                continue;
            guideImages[i]->setAnchorPoint({0, 0});
            guideImages[i]->setPosition(0, 0);
        } else {
            guideImages[i] = hiddenSprite("res/images/guide_" + n + ".png", layer, 20);
            // The 1080 x 2160 layout sits 70 higher; the picture's banner follows it over the scores.
            if (guideImages[i])
                guideImages[i]->setPosition(offsetX + 320, frame == FrameClass::WideTall ? 638 : 568);
        }
    }
    if (!guideFinger) {
        guideFinger = hiddenSprite("res/images/guide_finger.png", layer, 50);
        if (guideFinger) {
            guideFinger->setPosition(offsetX + 320, 573);
            guideFinger->setScale(0.25f);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (guideTips[i])
            continue;
        const TipSpec& tip = kTips[i];
        float y = frame == FrameClass::Tall ? tip.yTall : tip.y;
        if (frame == FrameClass::WideTall)
            y += 70;
        guideTips[i] = hiddenSprite(tip.file, layer, 21);
        if (guideTips[i])
            guideTips[i]->setPosition(offsetX + tip.x, y);
    }

    // Pieces and cells the loader built (or an earlier layer held) move onto this layer.
    auto attach = [this](vt::Node* node) {
        if (!node || node->getParent() == layer)
            return;
        vt::RefPtr<vt::Node> keep(node);
        if (node->getParent())
            node->removeFromParent();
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

    // The layout's score labels, shifted once apart on wide screens.
    labelBestScore = layer->getLabel("BestScoreLabel");
    labelCurrentScore = layer->getLabel("CurrentScoreLabel");
    vt::debug("_labelBestScore_y = %f", labelBestScore ? labelBestScore->getPositionY() : 0.0f);
    if (!labelsShifted && offsetX > 0 && labelBestScore && labelCurrentScore) {
        bestScorePosition = labelBestScore->getPosition() + vt::Vec2(30, 0);
        currentScorePosition = labelCurrentScore->getPosition() - vt::Vec2(30, 0);
        labelBestScore->setPosition(bestScorePosition);
        labelCurrentScore->setPosition(currentScorePosition);
        labelsShifted = true;
    }
    writeScoreLabel(labelBestScore, _scoreBest, bestScorePosition);
    writeScoreLabel(labelCurrentScore, _scoreCurrent, currentScorePosition);

    // A fresh floating label for the points of a clear; an earlier one on this layer stops
    // floating and stays hidden where it is, so it does not linger over the next lesson.
    if (labelGotScore) {
        labelGotScore->stopAllActions();
        labelGotScore->setVisible(false);
    }
    labelGotScore = vt::Label::createWithBMFont("res/plist/scoreFonts.fnt", "0", vt::TextHAlignment::LEFT);
    if (labelGotScore) {
        labelGotScore->setPosition(offsetX + 355, 100);
        labelGotScore->setVisible(false);
        layer->addChild(labelGotScore, 20);
    }
}

void GameEngine::releaseGuidePictures() {
    auto release = [](vt::Sprite* sprite) {
        vt::Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
        if (!texture)
            return;
        texture->releaseBackendHandle();
        texture->releasePixels();
        // The sprite's reference is the last: the texture goes with it.
        vt::TextureCache::getInstance()->removeTexture(texture);
    };
    for (vt::Sprite* image : guideImages) release(image);
    for (vt::Sprite* tip : guideTips) release(tip);
    release(guideFinger);
}

// --- lesson pictures -------------------------------------------------------------------------

void GameEngine::initGuide(int lesson) {
    if (lesson < 1 || lesson > 4)
        return;
    if (lesson == 4) {
        showCellDragLesson(*this);
        return;
    }
    const int i = lesson - 1;
    const FrameClass frame = currentFrameClass();
    const float lowerShift = frame == FrameClass::Tall ? 100 : frame == FrameClass::WideTall ? 50 : 0;
    const float upperShift = frame == FrameClass::Tall ? 130 : frame == FrameClass::WideTall ? 70 : 0;
    const FingerPath& path = kFingerPaths[i];
    const vt::Vec2 start(offsetX + path.startX, path.lowerY + lowerShift);
    const vt::Vec2 target(offsetX + path.targetX, path.upperY + upperShift);

    if (guideImages[i])
        guideImages[i]->setVisible(true);
    if (guideFinger) {
        // A finger stopped mid-gesture by the previous lesson starts upright again.
        guideFinger->stopAllActions();
        guideFinger->setRotation(0);
        guideFinger->setPosition(start);
        guideFinger->setVisible(true);
        guideFinger->runAction(vt::RepeatForever::create(vt::Sequence::create(
            vt::MoveTo::create(1, target), vt::RotateBy::create(1, path.turn), vt::MoveTo::create(1, start),
            vt::RotateBy::create(0.1f, -path.turn), nullptr)));
    }
    if (vt::Sprite* tip = guideTips[i]) {
        tip->stopAllActions();
        tip->setOpacity(0);
        tip->setVisible(true);
        tip->runAction(vt::RepeatForever::create(
            vt::Sequence::create(vt::FadeIn::create(1), vt::FadeOut::create(1), nullptr)));
    }
}
