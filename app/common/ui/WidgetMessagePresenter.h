#pragma once

#include "app/common/Messages.h"

// The interactive presenter: a QMessageBox over the active window.
class WidgetMessagePresenter : public Messages::Presenter
{
public:
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &caption, bool withCancel) override;
    // The details behind the box's "Show Details..." button.
    void showWithDetails(
        Messages::Kind kind, const QString &text, const QString &details, const QString &caption) override;
};
