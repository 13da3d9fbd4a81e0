/*
 * A dialog lists the register products that ProductImport offers as a checklist, keeping each
 * entry's code in CodeRole. ShowImportProducts fills the list with loadProducts before exec, and
 * Check All and Uncheck All set every entry. Import gathers the checked codes and asks for
 * confirmation. It then runs ProductImport.importProducts with the default food cost percentage
 * read at that moment, shows the result text and closes the window. A database error leaves the
 * window open.
 */
#include "inventory/sales/ui/TformImportProducts.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/WaitCursor.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/ui/RecipeContextOf.h"
#include "platform/db/DbError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The item data role that holds each entry's product code, read back by setChecked and
// checkedCodes.
constexpr int CodeRole = Qt::UserRole;

} // namespace

TformImportProducts::TformImportProducts(
    sales::ProductImport import, std::function<Money()> defaultFoodCostPercentage, QWidget *parent)
    : QDialog(parent)
    , m_import(std::move(import))
    , m_defaultFoodCostPercentage(std::move(defaultFoodCostPercentage))
{
    setObjectName(QStringLiteral("formImportProducts"));
    setWindowTitle(QStringLiteral("Import Products"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildListPanel(), 1);
    layout->addWidget(buildButtonPanel());
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnCheckAll, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(m_btnUncheckAll, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(m_btnImport, &QPushButton::clicked, this, &TformImportProducts::importProducts);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TformImportProducts::buildListPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_cklistProducts = new QListWidget(panel);
    m_cklistProducts->setObjectName(QStringLiteral("cklistProducts"));
    // At least 48 average characters wide and 18 text lines high.
    m_cklistProducts->setMinimumSize(fontMetrics().averageCharWidth() * 48, fontMetrics().height() * 18);
    auto *caption = buddyLabel(QStringLiteral("Talvenmark Products:"), m_cklistProducts, panel);

    auto *checkRow = new QHBoxLayout;
    m_btnCheckAll = namedButton(QStringLiteral("Check All"), QStringLiteral("btnCheckAll"), panel);
    m_btnUncheckAll = namedButton(QStringLiteral("Uncheck All"), QStringLiteral("btnUncheckAll"), panel);
    checkRow->addWidget(m_btnCheckAll);
    checkRow->addWidget(m_btnUncheckAll);
    checkRow->addStretch(1);

    // A read-only note without a frame, its three lines as they stand.
    m_memoNote = new QLabel(QStringLiteral("Importing products from Talvenmark will create \n"
                                           "new recipes if they do not currently exist.  If the \n"
                                           "recipe  already exists, the menu price will be updated."),
        panel);
    m_memoNote->setObjectName(QStringLiteral("memoNote"));
    // The note's text can be selected with the mouse but not edited.
    m_memoNote->setTextInteractionFlags(Qt::TextSelectableByMouse);

    column->addWidget(caption);
    column->addWidget(m_cklistProducts, 1);
    column->addLayout(checkRow);
    column->addWidget(m_memoNote);
    return panel;
}

QWidget *TformImportProducts::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_btnImport = defaultButton(QStringLiteral("Import Products"), QStringLiteral("btnImport"), panel);
    m_btnCancel = namedButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), panel);
    column->addWidget(m_btnImport);
    column->addWidget(m_btnCancel);
    column->addStretch(1);
    return panel;
}

void TformImportProducts::loadProducts()
{
    // Cleared first, so a second load does not list the products twice.
    m_cklistProducts->clear();
    for (const sales::RegisterProduct &product : m_import.products()) {
        auto *entry = new QListWidgetItem(product.entryText(), m_cklistProducts);
        // The code travels with the entry: a code or a name may hold a "-" of its own.
        entry->setData(CodeRole, product.code);
        // There is no ItemIsEditable flag, so the entry text cannot be changed in place.
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    // The first entry becomes current only when the list has any.
    if (m_cklistProducts->count() > 0)
        m_cklistProducts->setCurrentRow(0);
}

void TformImportProducts::setAllChecked(bool checked)
{
    for (int row = 0; row < m_cklistProducts->count(); ++row)
        m_cklistProducts->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TformImportProducts::setChecked(const QString &code, bool checked)
{
    // Every entry with the code changes, so duplicates stay in step; an unknown code changes
    // nothing.
    for (int row = 0; row < m_cklistProducts->count(); ++row)
        if (m_cklistProducts->item(row)->data(CodeRole).toString() == code)
            m_cklistProducts->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList TformImportProducts::checkedCodes() const
{
    QStringList codes;
    // Codes come out in list order, taken from CodeRole rather than split from the entry text.
    for (int row = 0; row < m_cklistProducts->count(); ++row)
        if (m_cklistProducts->item(row)->checkState() == Qt::Checked)
            codes << m_cklistProducts->item(row)->data(CodeRole).toString();
    return codes;
}

bool TformImportProducts::importProducts()
{
    const QStringList codes = checkedCodes();
    // With nothing checked there is only a notice, and the window stays open.
    if (codes.isEmpty()) {
        Messages::information(QStringLiteral("No products have been selected to import."));
        return false;
    }
    // Answering No returns with the window open and nothing imported.
    if (!Messages::confirm(QStringLiteral("%1 products have been selected to import.  Are you sure you want to "
                                          "continue?")
                               .arg(codes.size())))
        return false;
    sales::ProductImportResult result;
    try {
        // The wait cursor's lifetime ends with the try block, before either message shows.
        WaitCursor hourglass;
        // The percentage callback is called here, once per run, so the value is current when the
        // import starts.
        result = m_import.importProducts(codes, m_defaultFoodCostPercentage());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    Messages::information(sales::ProductImport::resultText(result));
    accept();
    return true;
}

void ShowImportProducts(const RecipeContext &context, QWidget *owner)
{
    // A db::DbError while building the window or loading its list shows as an error, and the
    // window never opens.
    try {
        TformImportProducts form(
            sales::ProductImport(context.database, context.now), context.defaultFoodCostPercentage, owner);
        form.loadProducts();
        form.exec();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}
