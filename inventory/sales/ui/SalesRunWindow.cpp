/*
 * Shared pieces of the windows that start a sales run: the button row, the progress callback they
 * pass as a RunProgress, and the failure path.
 */
#include "inventory/sales/ui/SalesRunWindow.h"

#include "app/common/Messages.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/WaitCursor.h"
#include "app/dialogs/ui/TformProgress.h"

#include <QHBoxLayout>
#include <QPushButton>

QWidget *runButtonPanel(
    QWidget *parent, const QString &caption, const QString &objectName, QPushButton *&run, QPushButton *&cancel)
{
    auto *panel = new QWidget(parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    run = new QPushButton(caption, panel);
    run->setObjectName(objectName);
    run->setDefault(true);
    cancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), panel);
    row->addStretch(1);
    row->addWidget(run);
    row->addWidget(cancel);
    return panel;
}

void setRunProgress(qint64 done, qint64 total)
{
    // For example, 1 of 3 gives 100/3 = 33 in integer arithmetic; a total of 0 gives 100 and
    // avoids dividing by zero.
    SetProgress(total <= 0 ? 100 : done * 100 / total);
}

void showRunFailure(WaitCursor &hourglass, const QString &message)
{
    CloseProgress();
    hourglass.restore();
    Messages::error(message);
}
