#pragma once

#include "platform/report/SearchCriterion.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

// The report template: what a report prints and where its data comes from. A template is a
// plain value; the generator reads it, the designer edits it through the operations below,
// and TemplateFormat turns it into the versioned JSON text that the report store keeps.
//
// Geometry is in millimetres. Element positions are relative to the top-left corner of their
// band; a band is as wide as the page between its margins.
namespace report {

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
enum class ElementKind { Label, Field, Expression, Memo, Line, Rectangle, Image, SystemVariable, Chart };
enum class SystemVariableKind { PageNumber, PageCount, PageNOfM, Date, Time, DateTime };
enum class Aggregate { None, Sum, Count, Average, Minimum, Maximum };
enum class HAlign { Left, Center, Right };

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

// One thing a band prints.
//
// - Label: `text` as it stands.
// - Field: the value of `field` in the current row of `dataView` (empty: the band's view),
//   shown through `format`.
// - Expression: `expression`, a script expression evaluated for the row, shown through `format`.
// - Memo: several lines of `text`, or of `field` when one is named; wraps and may stretch.
// - Line: from the rectangle's top-left to its bottom-right corner (height 0: horizontal).
// - Rectangle: the rectangle's outline, filled with `fillColor` when that is valid.
// - Image: `imageData` (PNG or JPEG bytes), or the picture held in `field`.
// - SystemVariable: the page number, page count, "Page N of M", or the date and time of the run.
// - Chart: a scatter chart of every row of `dataView` (empty: the band's view), one point at
//   (`xField`, `yField`) per row, labelled with `labelField` when one is named. `xLineField`
//   and `yLineField`, read from the band's current row, draw a vertical and a horizontal
//   dividing line; `quadrants` ("top left;top right;bottom left;bottom right") names the four
//   corners of the plot. Axes are scaled to take in every point and both lines; `xTitle` and
//   `yTitle` name them. Points and lines take `color` (points `fillColor` when valid), texts `font`.
//
// Field and Expression may carry an aggregate: the element then shows the sum, count,
// average, minimum or maximum of its value over the rows of its view, since the start of the
// report (summary band), the current group (group footer) or the current page (page footer).
struct Element
{
    ElementKind kind = ElementKind::Label;
    QString name;
    QRectF rect;
    QString text;
    QString dataView;
    QString field;
    QString expression;
    QString format;
    FontSpec font;
    HAlign alignment = HAlign::Left;
    bool wordWrap = false;
    bool stretch = false;
    QColor color = QColor(Qt::black);
    QColor fillColor;
    double lineWidth = 0.25;
    QByteArray imageData;
    bool keepAspect = true;
    SystemVariableKind variable = SystemVariableKind::PageNumber;
    Aggregate aggregate = Aggregate::None;
    bool visible = true;
    QString xField;
    QString yField;
    QString labelField;
    QString xLineField;
    QString yLineField;
    QString xTitle;
    QString yTitle;
    QString quadrants;

    bool operator==(const Element &) const = default;
};

// A horizontal strip of the page. Group headers and footers name their group by index; a
// detail band names the view whose rows it prints (empty: the main view). A detail band of
// a view whose master is the main view prints once for every row of that view that belongs
// to the current main row, right after the main row's own detail bands.
struct Band
{
    BandKind kind = BandKind::Detail;
    double height = 10;
    int group = -1;
    QString dataView;
    QList<Element> elements;
    bool visible = true;

    bool operator==(const Band &) const = default;
};

// A break in the main view's rows: whenever `field` changes from one row to the next, the
// group's footer prints for the rows before and its header for the rows after.
struct Group
{
    QString name;
    QString field;
    bool newPage = false;

    bool operator==(const Group &) const = default;
};

// A field a view offers, with its type (for formats and criteria) and where it comes from
// (the dictionary's table and field, for lookups of the criteria dialog).
struct ViewField
{
    QString name;
    FieldType type = FieldType::Unknown;
    QString alias;
    QString table;
    QString tableField;

    bool operator==(const ViewField &) const = default;
};

// A named set of rows: an SQL SELECT on the application database, sorted by `orderBy`. A view
// with a master is read for the master's rows only: its `detailFields` equal the master's
// `masterFields`, position by position.
struct DataView
{
    QString name;
    QString sql;
    QStringList orderBy;
    QString master;
    QStringList masterFields;
    QStringList detailFields;
    QList<ViewField> fields;

    const ViewField *findField(const QString &name) const;
    bool operator==(const DataView &) const = default;
};

struct PageSetup
{
    QString paperName = QStringLiteral("Letter");
    QSizeF paperSize = QSizeF(215.9, 279.4); // portrait, millimetres
    bool landscape = false;
    QMarginsF margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    QString printerName; // empty: the default printer
    QString documentName;

    QSizeF pageSize() const { return landscape ? paperSize.transposed() : paperSize; }
    QRectF printableRect() const;
    bool operator==(const PageSetup &) const = default;
};

// Which kinds of value a property holds, for a generic property editor.
enum class PropertyType { Text, MultiLineText, Number, Boolean, Color, Font, Choice, Image, Code };

struct PropertyInfo
{
    QString name; // the JSON key
    PropertyType type = PropertyType::Text;
    QStringList choices; // for Choice
};

class ReportTemplate
{
public:
    QString name;
    QString description;
    PageSetup page;
    QList<DataView> dataViews;
    QString mainView;
    QList<Group> groups;
    QList<Band> bands; // always in print order (see bandRank)
    QList<SearchCriterion> criteria;
    QString script; // script code run once before the first page; its functions serve expressions

    bool operator==(const ReportTemplate &) const = default;

    // A new template as the designer begins it: a page header, a detail and a page footer band.
    static ReportTemplate blank();

    // --- data views
    DataView *findView(const QString &name);
    const DataView *findView(const QString &name) const;
    // The view a band reads: its own, or the main view.
    QString bandView(const Band &band) const;
    // The views whose master is the given view.
    QStringList detailViewsOf(const QString &view) const;

    // --- bands. Bands keep print order: title, page header, group headers (outer first),
    // detail bands, group footers (inner first), summary, page footer.
    static int bandRank(const Band &band, int groupCount);
    // Inserts a band where its kind belongs (after the bands of the same rank) and answers
    // its index. Title, page header, summary and page footer exist at most once: adding one
    // that exists answers the existing band's index.
    int addBand(BandKind kind, const QString &dataView = {});
    void removeBand(int index);
    // Moves a band among the bands of its own rank (detail bands among themselves); false
    // when the move would break print order.
    bool moveBand(int from, int to);
    int findBand(BandKind kind, int group = -1) const;

    // --- groups: a group brings its header and footer band.
    int addGroup(const Group &group, double headerHeight = 8, double footerHeight = 8);
    void removeGroup(int index);

    // --- elements
    int addElement(int band, const Element &element);
    void removeElement(int band, int element);
    // Moves an element to another band (or the same) at a new position; answers its new index.
    int moveElement(int band, int element, int toBand, const QPointF &position);
    // An element name not yet used in the template: base, base2, base3, ...
    QString uniqueElementName(const QString &base) const;

    // --- properties by name: the names are the keys of the JSON format.
    static QList<PropertyInfo> elementProperties(ElementKind kind);
    static QList<PropertyInfo> bandProperties();
    static QList<PropertyInfo> pageProperties();
    QVariant elementProperty(int band, int element, const QString &name) const;
    bool setElementProperty(int band, int element, const QString &name, const QVariant &value);
    QVariant bandProperty(int band, const QString &name) const;
    bool setBandProperty(int band, const QString &name, const QVariant &value);
    QVariant pageProperty(const QString &name) const;
    bool setPageProperty(const QString &name, const QVariant &value);

    // What is wrong with the template, one text per fault; empty when it can be generated.
    QStringList problems() const;
};

} // namespace report
