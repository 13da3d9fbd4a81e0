#pragma once

#include "app/help/VersionInfo.h"

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

// "About": the product, its version and build, the maker and the legal lines.
class TformAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TformAbout(QWidget *parent = nullptr);

    void fill(const VersionInfo &info);
    // Opens the maker's web address; the default browser unless a test replaces it.
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    QLabel *productNameLabel() const { return m_labProductName; }
    QLabel *versionLabel() const { return m_labVersion; }
    QLabel *buildLabel() const { return m_labBuild; }
    QLabel *linkLabel() const { return m_labLink; }
    QLabel *copyrightLabel() const { return m_labCopyright; }
    QLabel *trademarksLabel() const { return m_labTradeMarks; }
    QLabel *companyNameLabel() const { return m_labCompanyName; }
    QPushButton *closeButton() const { return m_btnClose; }

private:
    QLabel *m_image1;
    QLabel *m_labProductName;
    QLabel *m_labVersion;
    QLabel *m_labBuild;
    QLabel *m_labLink;
    QLabel *m_labCopyright;
    QLabel *m_labTradeMarks;
    QLabel *m_labCompanyName;
    QPushButton *m_btnClose;
    std::function<void(const QUrl &)> m_openUrl;
};

// Shows the about box of the running program modally.
void ShowAbout(QWidget *owner);
