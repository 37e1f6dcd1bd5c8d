#include "ScreenNotice.h"

#include "action/DelayTime.h"
#include "action/FadeOut.h"
#include "action/RemoveSelf.h"
#include "action/Sequence.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"

using namespace vt;

void ScreenNotice::show(const std::string& text) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene)
        return;
    scene->removeChildByName(kNodeName);
    Label* label = Label::createWithBMFont("res/plist/textFont.fnt", text, TextHAlignment::CENTER);
    if (!label)
        return;
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    // Low on the screen, clear of the score bar and of the result panels' buttons.
    label->setPosition(origin.x + visible.width / 2, origin.y + visible.height * 0.08f);
    label->runAction(
        Sequence::create(DelayTime::create(kSeconds), FadeOut::create(0.5f), RemoveSelf::create(), nullptr));
    // Above everything the game puts on its scenes.
    scene->addChild(label, 100000, kNodeName);
}
