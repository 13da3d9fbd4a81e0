/*
 * Test helpers that route the application services' center actions and caption to a frame, and
 * show a center inside that frame.
 */
#include "tests/support/CenterFrame.h"

#include "app/frame/ui/TformAppFrame.h"
#include "app/services/ui/ICustomCenterPlugin.h"
#include "app/services/ui/TdcApplicationServices.h"

#include <QApplication>

namespace testsupport {

void hostCenters(TformAppFrame &frame)
{
    // The lambda holds the frame by reference, so the frame must outlive any use of this
    // procedure.
    ApplicationServices().SetActionListProc(
        [&frame](const QList<QAction *> &actions) { frame.SetSubActions(actions); });
    ApplicationServices().SetCenterLabel(frame.mainCaptionLabel());
}

void showCenterIn(TformAppFrame &frame, ICustomCenterPlugin &center)
{
    center.SetParentFrame(frame.ChildFrame());
    // As the main window is shown: filling the screen.
    frame.showMaximized();
    center.ShowCurrentChild(nullptr);
    // Lets layout and painting run before the test inspects the frame.
    QApplication::processEvents();
}

} // namespace testsupport
