#pragma once

#include "inventory/adjust/MultipleAdjustment.h"
#include "inventory/batches/ui/BatchWindow.h"

class QComboBox;
class QPushButton;

// "Multiple Adjustment": takes stock out of many items at once for one reason. The user types a
// quantity to remove for any listed item, optionally a comment per item, picks the adjustment
// type and the date and presses "Adjust"; each entry becomes a movement of the stock engine.
// Entries that exceed the stock on hand are marked red and are not applied. After a "Transfer
// Out" the adjusted batch is printed as the transfer form.
class TformMultipleAdjustment : public BatchWindow
{
    Q_OBJECT
public:
    // Asks for a comment (AskComment); true with the text when saved.
    using CommentAsker = std::function<bool(QWidget *owner, QString &text)>;

    explicit TformMultipleAdjustment(InventoryItemEntryContext context, QWidget *parent = nullptr);

    void setCommentAsker(CommentAsker asker) { m_askComment = std::move(asker); }

    // "Adjust": asks, then applies the batch as the chosen type on the window's date, says how
    // many items were updated and which were left for the next batch, and prints the transfer
    // form after a "Transfer Out".
    void save() override;
    // "Comment": the comment given becomes the highlighted item's comment when it has an entry;
    // otherwise it is dropped. A cancelled dialog gives an empty comment.
    void askComment();

    QComboBox *typeList() const { return m_cbType; }
    QPushButton *commentButton() const { return m_btnComment; }
    // What the last "Adjust" did.
    const adjust::MultipleAdjustmentResult &lastResult() const { return m_lastResult; }

private:
    void buildTypeAndComment();
    void reportSkipped(const QList<adjust::SkippedAdjustment> &skipped) const;
    void printTransfer(int batch) const;

    adjust::MultipleAdjustment m_adjustment;
    adjust::MultipleAdjustmentResult m_lastResult;
    CommentAsker m_askComment;
    QString m_comment; // FComment: the comment being attached
    QComboBox *m_cbType = nullptr;
    QPushButton *m_btnComment = nullptr;
};

// Shows the multiple adjustment modally.
void ShowMultipleAdjustment(const InventoryContext &context, QWidget *owner);
