#pragma once

#include "app/services/ui/TChildForm.h"

#include <QUrl>

class PageBrowser;

// The Tools center's page: the local page of the maintenance tools, whose links open the
// tools' windows through the Tools center ("~Tools`defaults").
class TformToolsPage : public TChildForm
{
    Q_OBJECT
public:
    TformToolsPage(QWidget *aOwner, QWidget *aParent);

    void FindAddress(const QUrl &sURL);

    PageBrowser *ToolsBrowser = nullptr;
};

// Creates the tools page in the host and shows the page file of the pages folder in it (see
// ProgramPages::pageUrl).
TformToolsPage *CreateToolsPage(QWidget *host, const QString &pagesFolder, const QString &pageFileName);
