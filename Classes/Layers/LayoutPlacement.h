#pragma once
// Where a 640-unit layout goes on a screen that shows more than 640 units across.
namespace vt {
class Node;
}

// Moves the root right by the horizontal offset ((visible width − 640) ÷ 2 when wider), so a
// splash or panel layout is centred the way the board and tray are.
void centreOnVisibleWidth(vt::Node* root);
