#pragma once

#include "app/common/Money.h"
#include "inventory/adjust/ManualAdjustment.h"
#include "inventory/stock/StockEngine.h"
#include "inventory/stock/ui/StockEntryWindow.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <functional>

struct InventoryContext;
class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Adjust": takes a quantity of one item, or of every ingredient of one recipe, out of stock
// for a stated reason on a chosen business day, with an optional comment. A negative quantity
// puts stock back. The movement is one transaction of the stock engine: a failure leaves the
// window open with the user's input and the stock as it was.
class TformAdjust : public StockEntryWindow
{
    Q_OBJECT
public:
    // Asks for a comment (AskComment); true with the text when saved.
    using CommentAsker = std::function<bool(QWidget *owner, QString &text)>;

    TformAdjust(db::Database database, stock::Clock clock, QWidget *parent = nullptr);

    void setCommentAsker(CommentAsker asker) { m_askComment = std::move(asker); }

    // Prepares the window for an item or a recipe: caption, name, measurement list, the preset
    // type, quantity, cost, business day and comment. False, after saying "Cannot find record",
    // when the key names nothing.
    bool prepare(int key, bool recipe, const QString &unitDescription, const QString &type, double quantity, Money cost,
        const QDate &businessDay, const QString &comment);

    // "&Adjust": makes every check and shows the last failing one's text; moves the stock and
    // closes when all pass.
    bool adjust();
    // "Comment": the comment dialog's text replaces the comment (a cancelled dialog clears it).
    void askComment();

    // The cost taken from layers by "Transfer Out" rows of the movement.
    Money transferCost() const { return m_transferCost; }
    QString movementComment() const { return m_comment; }

    QLabel *nameLabel() const { return m_lbName; }
    QLineEdit *quantityBox() const { return m_edQuantity; }
    QComboBox *measurementList() const { return m_cbDescription; }
    QLineEdit *priceBox() const { return m_edCost; }
    QComboBox *typeList() const { return m_cbType; }
    QDateEdit *datePicker() const { return m_dtcDateReceived; }
    QPushButton *adjustButton() const { return m_btnAdjust; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QPushButton *commentButton() const { return m_btnComment; }
    QPlainTextEdit *helpText() const { return m_memo1; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The window's builder, and one builder for each of its parts.
    void buildControls();
    QLayout *buildFields();
    QLayout *buildButtons();
    QPlainTextEdit *buildItemHelp();

    CommentAsker m_askComment;
    adjust::AdjustTarget m_target;
    Money m_cost;
    QString m_comment;
    Money m_transferCost;

    QLabel *m_lbName = nullptr;
    QLabel *m_lblMeasurement = nullptr;
    QLabel *m_lblCost = nullptr;
    QLineEdit *m_edQuantity = nullptr;
    QComboBox *m_cbDescription = nullptr;
    QLineEdit *m_edCost = nullptr;
    QComboBox *m_cbType = nullptr;
    QDateEdit *m_dtcDateReceived = nullptr;
    QPushButton *m_btnAdjust = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnComment = nullptr;
    QPlainTextEdit *m_memo1 = nullptr;
};

// Moves stock of an item or a recipe. Key is the item's "Number" (or the recipe's with
// boRecipe). With boBatch the movement runs at once without a window: nQuantity units of the
// item (or recipes), positive taking stock away, of type sType. Without it the adjustment
// window opens, preset with sUnitDescription (the measurement), sType, nQuantity, dtDate (an
// invalid date-time means today) and sComment, and moves the stock when the user adjusts.
// The callers of the window (the Inventory and Recipes centers) check permission 1010 first.
// Answers the cost taken from layers by "Transfer Out" rows, 0 for every other type.
double AdjustStock(const InventoryContext &context, QWidget *AOwner, const QString &sKey, bool boRecipe, bool boBatch,
    const QString &sUnitDescription, const QString &sType, double nQuantity, double nCost, const QDateTime &dtDate,
    const QString &sComment);
