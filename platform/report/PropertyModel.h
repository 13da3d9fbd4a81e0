#pragma once

#include "platform/report/DesignTreeModel.h"
#include "platform/report/ReportTemplate.h"

#include <QAbstractTableModel>
#include <functional>

namespace report {

// The designer's property editor: one row per property of the chosen node (page, band or
// element), the property's name and its value. Group bands also show their group's name,
// field and page break. Values are checked as they are set: a number must read as one and
// sizes cannot be negative, a choice must be one of its choices, a colour a colour name, a
// font "Family, size[, bold][, italic][, underline]"; a value refused leaves the property as it was.
class PropertyModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn };
    // The property's PropertyType as an int.
    static constexpr int TypeRole = Qt::UserRole + 1;
    // The values a property offers (choices, or the fields a field property may name).
    static constexpr int ChoicesRole = Qt::UserRole + 2;
    // The property's JSON name.
    static constexpr int KeyRole = Qt::UserRole + 3;

    explicit PropertyModel(ReportTemplate *reportTemplate, QObject *parent = nullptr);

    // The field names a view delivers, offered by field properties.
    void setFieldNames(std::function<QStringList(const QString &view)> fieldNames);

    DesignNode node() const { return m_node; }
    void setNode(const DesignNode &node);
    // Reads the node's values again (after the template changed elsewhere).
    void reload();

    // The row of a property by its JSON name; -1 when the node has none of that name.
    int rowOf(const QString &name) const;
    QString propertyName(int row) const;
    // Sets a property as the editor would; false when the value is refused.
    bool setValue(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const;

    static QString displayName(const QString &name);
    static QString fontText(const QVariantMap &font);
    // Reads "Family, size[, bold][, italic][, underline]"; an empty map when it is not one.
    static QVariantMap fontFromText(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A property of the node was set.
    void changed(const report::DesignNode &node);

private:
    QVariant rawValue(const PropertyInfo &property) const;
    bool writeValue(const PropertyInfo &property, const QVariant &value);
    QVariant converted(const PropertyInfo &property, const QVariant &value, bool *ok) const;
    QStringList choices(const PropertyInfo &property) const;
    QString displayText(const PropertyInfo &property, const QVariant &value) const;
    int groupOfNode() const;

    ReportTemplate *m_template;
    DesignNode m_node;
    QList<PropertyInfo> m_properties;
    std::function<QStringList(const QString &view)> m_fieldNames;
};

} // namespace report
