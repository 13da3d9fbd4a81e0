#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "New Folder": asks the name of a new report folder. "Create Folder" is enabled while the
// box holds more than blanks; the names of the program's own folders are refused.
class TformNewFolder : public QDialog
{
    Q_OBJECT
public:
    explicit TformNewFolder(const QString &proposal, QWidget *parent = nullptr);

    // The name typed, trimmed and at most as long as the folder field.
    QString folderName() const;
    void accept() override;

    QLineEdit *edFolderName;
    QPushButton *btnCreate;
    QPushButton *btnCancel;

private:
    void updateCreate();
};

// True when "Create Folder" closed the dialog; `name` in: the proposal, out: the name typed.
bool ShowNewFolder(QWidget *owner, QString &name);
