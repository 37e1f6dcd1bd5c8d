#include "Layers/LayoutPlacement.h"

#include "scene/Director.h"
#include "scene/Node.h"

void centreOnVisibleWidth(vt::Node* root) {
    if (!root)
        return;
    float visibleWidth = vt::Director::getInstance()->getVisibleSize().width;
    if (visibleWidth > 640)
        root->setPositionX(root->getPositionX() + (visibleWidth - 640) * 0.5f);
}
