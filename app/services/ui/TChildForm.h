#pragma once

#include <QPointer>
#include <QWidget>

// Base of every window a center embeds in the main window's client panel. Built with a
// parent panel it fills that panel and follows its size; built with an owner only it is a
// stand-alone window that opens centred on the screen.
class TChildForm : public QWidget
{
    Q_OBJECT
public:
    // A stand-alone window owned by aOwner.
    explicit TChildForm(QWidget *aOwner = nullptr);
    // A window embedded in aParent (aOwner is kept for the caller's bookkeeping only; the
    // parent panel owns the window).
    TChildForm(QWidget *aOwner, QWidget *aParent);

    bool AsChild() const { return m_asChild; }
    // Whether the window may be left now; no caller asks yet.
    virtual bool CanChange() { return true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_asChild = false;
    QPointer<QWidget> m_tempParent;
};
