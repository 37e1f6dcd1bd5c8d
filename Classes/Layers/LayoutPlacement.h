#pragma once
// Where a 640-unit layout goes on a screen that shows more than 640 units across, or more than
// the layout's height.
namespace vt {
class Node;
}
class PlayBaseLayer;

// Moves the root right by the horizontal offset ((visible width − 640) ÷ 2 when wider), so a
// splash or panel layout is centred the way the board and tray are.
void centreOnVisibleWidth(vt::Node* root);

// Lays a screen's layout on the visible area: centred across; on a screen taller than the
// layout centred up and down too when `centreUpAndDown`; and its full-screen pictures (the
// members named "background", "backdrop" and "dim") grown and moved to cover the whole visible
// area, so no band of the clear colour shows beside or above them.
void fitScreenLayout(PlayBaseLayer* root, bool centreUpAndDown);
