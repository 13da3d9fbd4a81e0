/*
 * A dialog that builds a data view from the data dictionary. The user picks a base table, ticks
 * the tables joined to it, ticks fields and names the view. Changing the base table clears the
 * joins. Ticking or unticking a join rebuilds the join list and the field list, and ticks already
 * made are kept: for joins by table name, for fields by the lower-cased "table.field". m_listing
 * is set while code fills the join list, so the itemChanged handler does not run on those changes.
 * OK checks the name against the used ones and hands the choice to buildDictionaryView; a
 * ReportError shows its message and keeps the dialog open. askDictionaryView runs the dialog
 * modally and returns the built view.
 */
#include "platform/report/ui/DictionaryViewDialog.h"

#include "platform/report/ReportErrors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace report {

namespace {

// Items show display names; these roles carry the table and field names that the code works with.
constexpr int TableRole = Qt::UserRole;
constexpr int FieldRole = Qt::UserRole + 1;

// The names come back in list order, which is the order in which the tables were reached.
QStringList checkedTables(const QListWidget *list)
{
    QStringList tables;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            tables.append(list->item(i)->data(TableRole).toString());
    return tables;
}

} // namespace

DictionaryViewDialog::DictionaryViewDialog(
    ReportDictionary dictionary, const QStringList &usedViewNames, QWidget *parent)
    : QDialog(parent)
    , m_dictionary(std::move(dictionary))
    , m_usedNames(usedViewNames)
{
    setWindowTitle(QStringLiteral("New Data View"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_table = new QComboBox(this);
    m_table->setObjectName(QStringLiteral("cbTable"));
    // Each entry shows the table's display name and carries its name as data, which is what the
    // rest of the dialog reads.
    for (const ReportDictionary::Table &t : m_dictionary.tables)
        m_table->addItem(t.displayName(), t.name);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edViewName"));
    form->addRow(QStringLiteral("&Table:"), m_table);
    form->addRow(QStringLiteral("View &name:"), m_name);
    layout->addLayout(form);

    auto *lists = new QGridLayout;
    m_joins = new QListWidget(this);
    m_joins->setObjectName(QStringLiteral("lvJoins"));
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("lvFields"));
    auto *joinLabel = new QLabel(QStringLiteral("&Joined tables:"), this);
    joinLabel->setBuddy(m_joins);
    auto *fieldLabel = new QLabel(QStringLiteral("&Fields:"), this);
    fieldLabel->setBuddy(m_fields);
    lists->addWidget(joinLabel, 0, 0);
    lists->addWidget(fieldLabel, 0, 1);
    lists->addWidget(m_joins, 1, 0);
    lists->addWidget(m_fields, 1, 1);
    lists->setColumnStretch(1, 2);
    lists->setColumnStretch(0, 1);
    layout->addLayout(lists, 1);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("labMessage"));
    m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DictionaryViewDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_table, &QComboBox::currentIndexChanged, this, &DictionaryViewDialog::tableChosen);
    // itemChanged also fires as listJoins adds and ticks items; m_listing skips those. A user tick
    // rebuilds the joins, so tables reached through it appear or disappear, and then the fields.
    connect(m_joins, &QListWidget::itemChanged, this, [this] {
        if (!m_listing) {
            listJoins();
            listFields();
        }
    });
    // Called directly because the combo box took its first entry before this connection existed.
    tableChosen();
    resize(620, 460);
}

QString DictionaryViewDialog::uniqueViewName(const QString &base) const
{
    // Spaces are removed and a number from 2 is added until the name is free: with "OrderLines"
    // used, "Order Lines" gives "OrderLines2".
    QString name = QString(base).remove(QLatin1Char(' '));
    const auto used = [this](const QString &n) { return m_usedNames.contains(n, Qt::CaseInsensitive); };
    for (int i = 2; used(name); ++i)
        name = QString(base).remove(QLatin1Char(' ')) + QString::number(i);
    return name;
}

void DictionaryViewDialog::tableChosen()
{
    m_name->setText(uniqueViewName(m_table->currentData().toString()));
    m_listing = true;
    // Clearing under m_listing leaves no ticks for listJoins to read, so a new base table starts
    // with nothing joined.
    m_joins->clear();
    m_listing = false;
    listJoins();
    listFields();
    m_message->clear();
}

void DictionaryViewDialog::listJoins()
{
    // Tables joined through a ticked table are offered after it, so every table offered joins
    // one before it.
    const QStringList ticked = checkedTables(m_joins);
    m_listing = true;
    m_joins->clear();
    // The base table counts as listed, so it is never offered as a join; names compare without
    // case.
    QStringList listed { m_table->currentData().toString() };
    QStringList frontier = listed;
    // Breadth-first, but only ticked tables lead further: if A joins B and C, and C joins D, the
    // list shows B and C, and D appears after them once C is ticked. Unticking C drops D along
    // with its tick.
    while (!frontier.isEmpty()) {
        QStringList next;
        for (const QString &t : joinableTables(m_dictionary, frontier)) {
            if (listed.contains(t, Qt::CaseInsensitive))
                continue;
            listed.append(t);
            const ReportDictionary::Table *table = m_dictionary.table(t);
            auto *item = new QListWidgetItem(table ? table->displayName() : t, m_joins);
            item->setData(TableRole, t);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            const bool on = ticked.contains(t, Qt::CaseInsensitive);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            if (on)
                next.append(t);
        }
        frontier = next;
    }
    m_listing = false;
}

void DictionaryViewDialog::listFields()
{
    QSet<QString> chosen;
    for (int i = 0; i < m_fields->count(); ++i) {
        const QListWidgetItem *item = m_fields->item(i);
        if (item->checkState() == Qt::Checked)
            chosen.insert(
                (item->data(TableRole).toString() + QLatin1Char('.') + item->data(FieldRole).toString()).toLower());
    }
    m_fields->clear();
    QStringList tables { m_table->currentData().toString() };
    tables += checkedTables(m_joins);
    for (const QString &t : tables) {
        const ReportDictionary::Table *table = m_dictionary.table(t);
        for (const ReportDictionary::Field &f : m_dictionary.fieldsOf(t)) {
            // Fields not marked selectable are never offered.
            if (!f.selectable)
                continue;
            auto *item = new QListWidgetItem(
                (table ? table->displayName() : t) + QStringLiteral(": ") + f.displayName(), m_fields);
            // The field's own table is stored, not the table being listed, and the keys and the
            // choice are built from it.
            item->setData(TableRole, f.table);
            item->setData(FieldRole, f.name);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            const bool on = chosen.contains((f.table + QLatin1Char('.') + f.name).toLower());
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
}

ViewChoice DictionaryViewDialog::choice() const
{
    ViewChoice c;
    c.name = m_name->text().trimmed();
    c.table = m_table->currentData().toString();
    // Fields are taken in list order: base table first, then each ticked join.
    c.joinedTables = checkedTables(m_joins);
    for (int i = 0; i < m_fields->count(); ++i) {
        const QListWidgetItem *item = m_fields->item(i);
        if (item->checkState() == Qt::Checked)
            c.columns.append({ item->data(TableRole).toString(), item->data(FieldRole).toString() });
    }
    return c;
}

bool DictionaryViewDialog::chooseTable(const QString &table)
{
    const int at = m_table->findData(table, Qt::UserRole, Qt::MatchFixedString);
    if (at < 0)
        return false;
    // When the index changes, this triggers tableChosen, which resets the joins and renames the
    // view.
    m_table->setCurrentIndex(at);
    return true;
}

bool DictionaryViewDialog::setJoined(const QString &table, bool joined)
{
    for (int i = 0; i < m_joins->count(); ++i) {
        if (m_joins->item(i)->data(TableRole).toString().compare(table, Qt::CaseInsensitive) == 0) {
            // Setting the tick emits itemChanged, which rebuilds both lists, so the loop returns
            // at once rather than using items that have been replaced.
            m_joins->item(i)->setCheckState(joined ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

bool DictionaryViewDialog::setFieldChosen(const QString &table, const QString &field, bool chosen)
{
    for (int i = 0; i < m_fields->count(); ++i) {
        QListWidgetItem *item = m_fields->item(i);
        if (item->data(TableRole).toString().compare(table, Qt::CaseInsensitive) == 0
            && item->data(FieldRole).toString().compare(field, Qt::CaseInsensitive) == 0) {
            item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

void DictionaryViewDialog::accept()
{
    const ViewChoice c = choice();
    // The check ignores case, and the name is the trimmed text.
    if (m_usedNames.contains(c.name, Qt::CaseInsensitive)) {
        m_message->setText(QStringLiteral("The report has a data view named \"%1\" already.").arg(c.name));
        return;
    }
    try {
        m_built = buildDictionaryView(m_dictionary, c);
    } catch (const ReportError &e) {
        m_message->setText(e.message());
        return;
    }
    QDialog::accept();
}

bool askDictionaryView(
    QWidget *owner, const ReportDictionary &dictionary, const QStringList &usedViewNames, BuiltView &built)
{
    DictionaryViewDialog dialog(dictionary, usedViewNames, owner);
    // On cancel, built is left as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    built = dialog.built();
    return true;
}

} // namespace report
