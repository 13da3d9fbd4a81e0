#pragma once

#include "platform/report/ReportTemplate.h"

#include <QAbstractItemModel>

namespace report {

// One thing of a template that the designer's tree shows and its property editor edits: the
// page, a band, or an element of a band.
struct DesignNode
{
    enum class Kind { None, Page, Band, Element };
    Kind kind = Kind::None;
    int band = -1;
    int element = -1;

    static DesignNode page() { return { Kind::Page, -1, -1 }; }
    static DesignNode ofBand(int band) { return { Kind::Band, band, -1 }; }
    static DesignNode ofElement(int band, int element) { return { Kind::Element, band, element }; }
    bool operator==(const DesignNode &) const = default;
};

// The template as a tree: the page first, then the bands in print order, each with its
// elements. Captions say what a node is and holds ("Group Header: Category",
// "Field Description", "Label \"Stock on Hand\"").
class DesignTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit DesignTreeModel(ReportTemplate *reportTemplate, QObject *parent = nullptr);

    // Call after bands or elements were added, removed or moved.
    void refresh();
    // Call after a node's properties changed.
    void nodeChanged(const DesignNode &node);
    // Call when captions may have changed anywhere (a group's name shows on two bands).
    void captionsChanged();

    QModelIndex indexOf(const DesignNode &node) const;
    DesignNode nodeAt(const QModelIndex &index) const;

    static QString bandCaption(const ReportTemplate &reportTemplate, const Band &band);
    static QString elementCaption(const Element &element);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ReportTemplate *m_template;
};

} // namespace report
