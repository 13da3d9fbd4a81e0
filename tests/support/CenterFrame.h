#pragma once

class ICustomCenterPlugin;
class TformAppFrame;

namespace testsupport {

// Points the application services at the frame as the main window does: a center's actions go
// to the frame's navigation bar and its caption to the frame's caption.
void hostCenters(TformAppFrame &frame);

// Shows the center in the frame's child area and lets the frame paint, as a user sees it.
void showCenterIn(TformAppFrame &frame, ICustomCenterPlugin &center);

} // namespace testsupport
