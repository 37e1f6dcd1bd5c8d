#include "Layers/PlayCoreLayer.h"

#include "BlockUnit.h"
#include "GameEngine.h"
#include "scene/Director.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

PlayCoreLayer* PlayCoreLayer::create() {
    auto* layer = new PlayCoreLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PlayCoreLayer::~PlayCoreLayer() {
    // The engine must not keep pointing at a layer (or its shadow cell) that is gone.
    GameEngine* engine = GameEngine::_engine;
    if (!engine)
        return;
    if (engine->shadowUnit && engine->shadowUnit->getParent() == this)
        engine->shadowUnit = nullptr;
    if (engine->getLayer() == this)
        engine->setLayer(nullptr);
}

bool PlayCoreLayer::init() {
    if (!PlayBaseLayer::init())
        return false;
    const vt::Size visible = vt::Director::getInstance()->getVisibleSize();
    offsetX = visible.width > 640 ? (visible.width - 640) * 0.5f : 0;
    setCascadeOpacityEnabled(true);
    targetIndex = -1;
    isDropable = false;
    initPowerMeter();
    initShadowUnit();
    return true;
}

void PlayCoreLayer::initPowerMeter() {
    // Above the board: the upper edge of a top-row cell plus 35.
    const vt::Rect& topCell = GameEngine::getInstance()->boardRects[62];
    const vt::Vec2 position(320, topCell.getMaxY() + 35);

    loadingBarBg = vt::Sprite::create("res/plist/blockLoadingBar_bg.png");
    loadingBarBg->setPosition(position);
    addChild(loadingBarBg, 1);

    loadingBar = vt::ProgressTimer::create(vt::Sprite::create("res/plist/blockLoadingBar.png"));
    loadingBar->setType(vt::ProgressTimer::Type::BAR);
    loadingBar->setMidpoint({0, 0.5f});
    loadingBar->setBarChangeRate({1, 0});
    loadingBar->setPercentage(0);
    loadingBar->setPosition(position);
    addChild(loadingBar, 2);
}

void PlayCoreLayer::initShadowUnit() {
    BlockUnit* shadow = BlockUnit::create();
    shadow->initUnit(5);
    if (shadow->mainSprite)
        shadow->mainSprite->setOpacity(0);
    const vt::Director* director = vt::Director::getInstance();
    const vt::Vec2 origin = director->getVisibleOrigin();
    const vt::Size size = director->getVisibleSize();
    shadow->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    addChild(shadow, 10);
    GameEngine::getInstance()->shadowUnit = shadow;
}

void PlayCoreLayer::beInterrupted() {
    // The drag gestures arrive with the play screen; until then no piece can be in flight.
    touchActive = false;
    if (!dragBlock)
        return;
}
