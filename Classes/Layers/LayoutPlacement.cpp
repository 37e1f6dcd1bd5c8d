/*
 * Shifts a 640-unit layout to the middle of a wider screen and stretches its full-screen pictures
 * over the visible area. The shifts add to the root's present position, so a second call on the
 * same root would move it again.
 */
#include "Layers/LayoutPlacement.h"

#include <algorithm>

#include "Layers/PlayBaseLayer.h"
#include "scene/Director.h"
#include "scene/Node.h"

void centreOnVisibleWidth(vt::Node* root) {
    if (!root)
        return;
    float visibleWidth = vt::Director::getInstance()->getVisibleSize().width;
    // At a visible width of 768 the root moves right by 64.
    if (visibleWidth > 640)
        root->setPositionX(root->getPositionX() + (visibleWidth - 640) * 0.5f);
}

namespace {

void coverVisibleArea(vt::Node* picture) {
    vt::Node* parent = picture->getParent();
    const vt::Size content = picture->getContentSize();
    // An empty size would divide by zero below, and the position needs a parent's space.
    if (!parent || content.width <= 0 || content.height <= 0)
        return;
    const vt::Director* director = vt::Director::getInstance();
    const vt::Size visible = director->getVisibleSize();
    const vt::Vec2 centre = director->getVisibleOrigin() + vt::Vec2(visible.width / 2, visible.height / 2);
    picture->setAnchorPoint(vt::Vec2(0.5f, 0.5f));
    picture->setPosition(parent->convertToNodeSpace(centre));
    // The larger ratio covers both directions: 640 x 1136 on 768 x 1024 gives 1.2 and about 0.9,
    // so 1.2.
    const float scale = std::max(visible.width / content.width, visible.height / content.height);
    picture->setScale(std::max(scale, 1.0f));
}

}  // namespace

void fitScreenLayout(PlayBaseLayer* root, bool centreUpAndDown) {
    if (!root)
        return;
    // The root moves before its pictures, whose positions are worked out from where their parents
    // then stand.
    centreOnVisibleWidth(root);
    const float extraHeight =
        vt::Director::getInstance()->getVisibleSize().height - root->getContentSize().height;
    if (centreUpAndDown && extraHeight > 0)
        root->setPositionY(root->getPositionY() + extraHeight / 2);
    for (const char* name : {"background", "backdrop", "dim"}) {
        auto it = root->getMembers().find(name);
        if (it != root->getMembers().end())
            coverVisibleArea(it->second);
    }
}
