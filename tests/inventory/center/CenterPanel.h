#pragma once

#include "tests/support/MessageScript.h"

#include <QAction>
#include <QList>
#include <QWidget>
#include <memory>

namespace testsupport {

// Runs each action anyway, as a shortcut would while the action is hidden, and expects it to
// refuse with "Access Denied.".
inline void expectEachDenied(const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        action->setEnabled(true);
        MessageScript script;
        script.expectPlain(QStringLiteral("Access Denied."));
        action->trigger();
    }
}

// A center of type `Center` shown in a bare panel that stands in for the main window's frame.
// A fixture derives from it beside its database fixture: openPanel() in SetUp, closePanel() in
// TearDown (the center goes before its panel), and newCenter(context) then showCenter() in its
// makeCenter(), with the launchers wired in between.
template <class Center> class CenterPanel
{
protected:
    void openPanel(int width, int height)
    {
        panel = std::make_unique<QWidget>();
        panel->resize(width, height);
    }
    void closePanel()
    {
        center.reset();
        panel.reset();
    }

    template <class Context> Center &newCenter(const Context &context)
    {
        center = std::make_unique<Center>(context);
        center->SetParentFrame(panel.get());
        return *center;
    }
    Center &showCenter()
    {
        center->ShowCurrentChild(nullptr);
        return *center;
    }

    std::unique_ptr<QWidget> panel;
    std::unique_ptr<Center> center;
};

} // namespace testsupport
