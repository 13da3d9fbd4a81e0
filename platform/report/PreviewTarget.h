#pragma once

#include "platform/report/DisplayList.h"

#include <functional>
#include <memory>

class QWidget;

namespace report {

// What a report host needs of a preview window: a widget to own the dialogs it shows, a way
// to run the generation with the window in its busy state (Cancel stops it), and the finished
// document to show.
class PreviewTarget
{
public:
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    virtual ~PreviewTarget() = default;
    virtual QWidget *previewWidget() = 0;
    virtual bool runBusy(const std::function<bool(const Progress &progress)> &step) = 0;
    virtual void setDocument(std::shared_ptr<const Document> document) = 0;
};

} // namespace report
