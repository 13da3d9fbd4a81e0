// What the designer's tree, property editor and criteria editor do to a template: the tree
// shows bands in print order with their elements, the property editor refuses values that do
// not fit and writes those that do, the criteria editor stores operators by ordinal; edits
// that touch several parts (renaming or removing a view, placing an element) keep the template whole.
#include "platform/report/CriteriaModel.h"
#include "platform/report/DesignTreeModel.h"
#include "platform/report/PropertyModel.h"
#include "platform/report/TemplateEditing.h"
#include "tests/support/LocaleScope.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A stock list: main view "Stock", a detail view "Lines" of it, a group on Category, a title
// label, two fields and a line in the detail band, a criterion on each view.
ReportTemplate stockList()
{
    ReportTemplate t = ReportTemplate::blank();
    DataView stock;
    stock.name = QStringLiteral("Stock");
    stock.sql = QStringLiteral(R"(SELECT "Item", "Category" FROM "Stock")");
    DataView lines;
    lines.name = QStringLiteral("Lines");
    lines.sql = QStringLiteral(R"(SELECT "Item", "Qty" FROM "Lines")");
    // Lines is a detail of Stock, linked by Item in both views.
    lines.master = stock.name;
    lines.masterFields = { QStringLiteral("Item") };
    lines.detailFields = { QStringLiteral("Item") };
    t.dataViews = { stock, lines };
    t.mainView = stock.name;
    // A group adds a header band and a footer band around the detail; the tree test shows them as
    // "Group Header/Footer: By category".
    t.addGroup({ QStringLiteral("By category"), QStringLiteral("Category") });
    Element title;
    title.text = QStringLiteral("Stock list");
    title.rect = QRectF(0, 0, 60, 6);
    t.addElement(t.findBand(BandKind::PageHeader), title);
    const int detail = t.findBand(BandKind::Detail);
    Element item;
    item.kind = ElementKind::Field;
    item.field = QStringLiteral("Item");
    item.rect = QRectF(0, 0, 40, 5);
    t.addElement(detail, item);
    Element qty = item;
    qty.field = QStringLiteral("Qty");
    // Naming another view makes this field read from Lines while it sits in the main detail band;
    // the tree shows it as "Lines.Qty".
    qty.dataView = lines.name;
    qty.rect.moveLeft(50);
    t.addElement(detail, qty);
    Element line;
    line.kind = ElementKind::Line;
    // A line is a rect of height 0 drawn along y = 5, under the two fields.
    line.rect = QRectF(0, 5, 100, 0);
    t.addElement(detail, line);
    // addBand returns the new band's index. The tree lists it directly after the main Detail band,
    // which is why the rename test can reach it as detail + 1.
    const int linesBand = t.addBand(BandKind::Detail, lines.name);
    t.bands[linesBand].height = 5;
    // onStock names no view, so it counts as a criterion on the main view.
    SearchCriterion onStock;
    onStock.field = QStringLiteral("Category");
    SearchCriterion onLines;
    onLines.dataView = lines.name;
    onLines.field = QStringLiteral("Qty");
    t.criteria = { onStock, onLines };
    return t;
}

// Reads the display text of each row under parent. The default index gives the top-level rows: the
// page and the bands.
QStringList captions(const DesignTreeModel &model, const QModelIndex &parent = {})
{
    QStringList list;
    for (int r = 0; r < model.rowCount(parent); ++r)
        list.append(model.index(r, 0, parent).data().toString());
    return list;
}

} // namespace

TEST(DesignTreeModel, ShowsThePageAndTheBandsInPrintOrderWithTheirElements)
{
    ReportTemplate t = stockList();
    DesignTreeModel model(&t);
    EXPECT_EQ(captions(model),
        (QStringList { "Page", "Page Header", "Group Header: By category", "Detail", "Detail: Lines",
            "Group Footer: By category", "Page Footer" }));
    const int detail = t.findBand(BandKind::Detail);
    const QModelIndex detailIndex = model.indexOf(DesignNode::ofBand(detail));
    // An element that reads a view other than its band's own is shown with that view as a prefix.
    EXPECT_EQ(captions(model, detailIndex), (QStringList { "Field Item", "Field Lines.Qty", "Line" }));

    // Every node is found again where the model says it is.
    for (const DesignNode &node :
        { DesignNode::page(), DesignNode::ofBand(detail), DesignNode::ofElement(detail, 2) }) {
        const QModelIndex at = model.indexOf(node);
        ASSERT_TRUE(at.isValid());
        EXPECT_EQ(model.nodeAt(at), node);
    }
    // The detail band has only three elements, so index 3 maps to no row.
    EXPECT_FALSE(model.indexOf(DesignNode::ofElement(detail, 3)).isValid());

    // The flag is changed directly on the template without telling the model. The new caption
    // shows that the tree reads the template at each query.
    t.bands[t.findBand(BandKind::PageHeader)].elements[0].visible = false;
    EXPECT_EQ(captions(model, model.indexOf(DesignNode::ofBand(t.findBand(BandKind::PageHeader)))),
        (QStringList { "Label \"Stock list\" (hidden)" }));
}

TEST(PropertyModel, WritesValuesThatFitAndRefusesTheOthers)
{
    // Under a German locale, "12,5" parses as 12.5, while the C form "30.25" is still accepted.
    const testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    ReportTemplate t = stockList();
    const int detail = t.findBand(BandKind::Detail);
    PropertyModel model(&t);
    QSignalSpy changed(&model, &PropertyModel::changed);

    struct Case
    {
        const char *what;
        DesignNode node;
        const char *property;
        QVariant value;
        bool accepted;
        QVariant stored; // when accepted
    };
    const DesignNode field = DesignNode::ofElement(detail, 0);
    const DesignNode line = DesignNode::ofElement(detail, 2);
    const DesignNode group = DesignNode::ofBand(t.findBand(BandKind::GroupHeader, 0));
    // Each case runs against the node it names. An accepted value is stored in normal form:
    // choices are lower-cased, colours become #rrggbb, and group fields are trimmed. A refused
    // value leaves the old value in place.
    const QList<Case> cases {
        { "a number as the user's locale writes it", field, "x", QStringLiteral("12,5"), true, 12.5 },
        { "a number in the C form", field, "width", QStringLiteral("30.25"), true, 30.25 },
        { "not a number", field, "y", QStringLiteral("abc"), false, {} },
        { "a negative width", field, "width", -3.0, false, {} },
        { "a length no page has", field, "x", 5000.0, false, {} },
        { "a line may run upwards", line, "height", -4.0, true, -4.0 },
        { "a choice in another case", field, "align", QStringLiteral("RIGHT"), true, QStringLiteral("right") },
        { "not one of the choices", field, "aggregate", QStringLiteral("median"), false, {} },
        { "a colour name", field, "color", QStringLiteral("navy"), true, QStringLiteral("#000080") },
        { "not a colour", field, "color", QStringLiteral("sky"), false, {} },
        { "no fill", field, "fill", QString(), true, QString() },
        { "a font", field, "font", QStringLiteral("DejaVu Sans, 12, bold, italic"), true,
            QVariantMap { { "family", "DejaVu Sans" }, { "size", 12.0 }, { "bold", true }, { "italic", true } } },
        { "a font without a size", field, "font", QStringLiteral("Arial"), false, {} },
        { "a font with a style no font has", field, "font", QStringLiteral("Arial, 10, shiny"), false, {} },
        { "a group's field", group, "groupField", QStringLiteral(" Item "), true, QStringLiteral("Item") },
        { "a group without a field", group, "groupField", QStringLiteral(" "), false, {} },
        { "margins", DesignNode::page(), "margins", QStringLiteral("10,10,10,12"), true,
            QStringLiteral("10,10,10,12") },
        { "a page without height", DesignNode::page(), "height", 0.0, false, {} },
    };
    for (const Case &c : cases) {
        model.setNode(c.node);
        const QString name = QString::fromLatin1(c.property);
        const QVariant before = model.value(name);
        // An accepted value must emit changed exactly once, and a refused one must emit nothing.
        const int changes = int(changed.size());
        EXPECT_EQ(model.setValue(name, c.value), c.accepted) << c.what;
        EXPECT_EQ(int(changed.size()), changes + (c.accepted ? 1 : 0)) << c.what;
        if (c.accepted) {
            // A font is read back as a map, so only the keys the case lists are compared; any
            // further keys are ignored.
            if (c.stored.metaType().id() == QMetaType::QVariantMap) {
                const QVariantMap font = model.value(name).toMap();
                for (auto it = c.stored.toMap().constBegin(); it != c.stored.toMap().constEnd(); ++it)
                    EXPECT_EQ(font.value(it.key()), it.value()) << c.what << " " << it.key().toStdString();
            } else {
                EXPECT_EQ(model.value(name), c.stored) << c.what;
            }
        } else {
            EXPECT_EQ(model.value(name), before) << c.what;
        }
    }
    // Both values are checked in the template itself, showing that setValue writes through to the
    // template and not to a copy.
    EXPECT_EQ(t.groups[0].field, QStringLiteral("Item"));
    EXPECT_DOUBLE_EQ(t.bands[detail].elements[0].rect.x(), 12.5);
}

TEST(PropertyModel, ShowsTheNodesPropertiesWithTheirChoices)
{
    ReportTemplate t = stockList();
    const int detail = t.findBand(BandKind::Detail);
    PropertyModel model(&t);
    // The callback gives the field names of a view. The property model offers them as choices for
    // field and group properties.
    model.setFieldNames([](const QString &view) {
        return view == QLatin1String("Lines") ? QStringList { "Item", "Qty" } : QStringList { "Item", "Category" };
    });

    model.setNode(DesignNode::ofElement(detail, 1));
    const QModelIndex fieldRow = model.index(model.rowOf(QStringLiteral("field")), PropertyModel::ValueColumn);
    EXPECT_EQ(fieldRow.data().toString(), QStringLiteral("Qty"));
    // Element 1 is the Qty field that reads Lines, so its choices come from Lines, not from the
    // band's view.
    EXPECT_EQ(fieldRow.data(PropertyModel::ChoicesRole).toStringList(), (QStringList { "Item", "Qty" }))
        << "an element of another view offers that view's fields";
    EXPECT_EQ(model.index(model.rowOf(QStringLiteral("x")), PropertyModel::NameColumn).data().toString(),
        QStringLiteral("Left (mm)"));
    // The font in the sample template was never set, so this is the default Element font as the
    // model shows it.
    EXPECT_EQ(model.index(model.rowOf(QStringLiteral("font")), PropertyModel::ValueColumn).data().toString(),
        QStringLiteral("Arial, 10"));

    model.setNode(DesignNode::ofBand(t.findBand(BandKind::PageHeader)));
    // rowOf returns -1 for a property that the current node does not show.
    EXPECT_EQ(model.rowOf(QStringLiteral("dataView")), -1) << "only detail bands read a view of their own";
    EXPECT_EQ(model.rowOf(QStringLiteral("groupField")), -1);
    model.setNode(DesignNode::ofBand(t.findBand(BandKind::GroupFooter, 0)));
    const QModelIndex groupField = model.index(model.rowOf(QStringLiteral("groupField")), PropertyModel::ValueColumn);
    EXPECT_EQ(groupField.data().toString(), QStringLiteral("Category"));
    EXPECT_EQ(groupField.data(PropertyModel::ChoicesRole).toStringList(), (QStringList { "Item", "Category" }));
    const QModelIndex newPage = model.index(model.rowOf(QStringLiteral("newPage")), PropertyModel::ValueColumn);
    // newPage is a check box, so it is set through CheckStateRole. The footer edits the same group
    // record as the header, groups[0].
    EXPECT_TRUE(model.setData(newPage, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(t.groups[0].newPage);
    EXPECT_EQ(newPage.data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST(CriteriaModel, EditsTheStoredCriteria)
{
    ReportTemplate t = stockList();
    CriteriaModel model(&t);
    // An empty dataView is shown as the main view's name.
    EXPECT_EQ(model.index(0, CriteriaModel::ViewColumn).data().toString(), QStringLiteral("Stock"))
        << "a criterion naming no view is on the main view";

    const QModelIndex op = model.index(0, CriteriaModel::OperatorColumn);
    // The choices list has one entry per SearchOperator value.
    EXPECT_EQ(op.data(CriteriaModel::ChoicesRole).toStringList().size(), SearchOperatorCount);
    EXPECT_TRUE(model.setData(op, QStringLiteral("not between")));
    EXPECT_EQ(t.criteria[0].op, SearchOperator::NotBetween);
    // An unknown operator, an unknown view and a blank field are each refused, and the stored
    // criterion stays as it was.
    EXPECT_FALSE(model.setData(op, QStringLiteral("about")));
    EXPECT_FALSE(model.setData(model.index(0, CriteriaModel::ViewColumn), QStringLiteral("Nowhere")));
    EXPECT_FALSE(model.setData(model.index(0, CriteriaModel::FieldColumn), QStringLiteral("  ")));
    // The text is trimmed before it is stored, so " 1,5 " becomes "1,5".
    EXPECT_TRUE(model.setData(model.index(0, CriteriaModel::ValuesColumn), QStringLiteral(" 1,5 ")));
    EXPECT_EQ(t.criteria[0].values, QStringLiteral("1,5"));
    EXPECT_TRUE(model.setData(model.index(0, CriteriaModel::MandatoryColumn), Qt::Checked, Qt::CheckStateRole));
    // The Ask column edits autoSearch, so unchecking it clears that flag.
    EXPECT_TRUE(model.setData(model.index(0, CriteriaModel::AskColumn), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(t.criteria[0].mandatory);
    EXPECT_FALSE(t.criteria[0].autoSearch);

    // The criterion on Category moves from row 0 to row 1, and the one on Lines becomes row 0.
    EXPECT_TRUE(model.moveCriterion(0, 1));
    EXPECT_EQ(t.criteria[1].field, QStringLiteral("Category"));
    EXPECT_FALSE(model.moveCriterion(1, 1)) << "the last cannot go further down";
    // Row 0 is now the criterion on Lines. What remains is the Category criterion, which still
    // carries NotBetween.
    model.removeCriterion(0);
    ASSERT_EQ(t.criteria.size(), 1);
    EXPECT_EQ(t.criteria[0].op, SearchOperator::NotBetween);
}

TEST(TemplateEditing, RenamingAViewRenamesEveryReferenceAndRemovingOneLeavesNoneBehind)
{
    ReportTemplate t = stockList();
    // Names are compared without regard to case, so "stock" clashes with the existing "Stock".
    EXPECT_FALSE(renameView(t, QStringLiteral("Lines"), QStringLiteral("stock"))) << "names are unique, any case";
    EXPECT_FALSE(renameView(t, QStringLiteral("Lines"), QStringLiteral("  ")));
    // "stock" finds "Stock", so the lookup also ignores case. The rename must update mainView and
    // the detail view's master.
    ASSERT_TRUE(renameView(t, QStringLiteral("stock"), QStringLiteral("Items")));
    EXPECT_EQ(t.mainView, QStringLiteral("Items"));
    EXPECT_EQ(t.findView(QStringLiteral("Lines"))->master, QStringLiteral("Items"));
    ASSERT_TRUE(renameView(t, QStringLiteral("Lines"), QStringLiteral("Order Lines")));
    const int detail = t.findBand(BandKind::Detail);
    EXPECT_EQ(t.bands[detail].elements[1].dataView, QStringLiteral("Order Lines"));
    EXPECT_EQ(t.bands[detail + 1].dataView, QStringLiteral("Order Lines"));
    EXPECT_EQ(t.criteria[1].dataView, QStringLiteral("Order Lines"));
    // problems() lists any references that no longer resolve, so an empty list shows that every
    // rename reached its target.
    EXPECT_TRUE(t.problems().isEmpty()) << t.problems().join(QLatin1Char('\n')).toStdString();

    // Removing the main view clears mainView and unlinks the detail view's master and
    // masterFields. The criterion that named no view counted as being on the main view, so it is
    // removed as well.
    removeView(t, QStringLiteral("items"));
    EXPECT_TRUE(t.mainView.isEmpty());
    EXPECT_TRUE(t.findView(QStringLiteral("Order Lines"))->master.isEmpty());
    EXPECT_TRUE(t.findView(QStringLiteral("Order Lines"))->masterFields.isEmpty());
    ASSERT_EQ(t.criteria.size(), 1) << "the removed view's criterion goes with it";
    EXPECT_EQ(t.criteria[0].dataView, QStringLiteral("Order Lines"));
}

TEST(TemplateEditing, NewElementsGoToTheNextFreePlaceOfTheirBand)
{
    Band band;
    band.height = 5;
    const double width = 100;
    EXPECT_EQ(freePlaceInBand(band, QSizeF(30, 5), width), QPointF(0, 0));
    Element e;
    e.rect = QRectF(0, 0, 40, 5);
    band.elements.append(e);
    // 40 wide plus a gap gives x = 42 beside the first element.
    EXPECT_EQ(freePlaceInBand(band, QSizeF(30, 5), width), QPointF(42, 0)) << "beside the top row";
    e.rect = QRectF(42, 0, 40, 5);
    band.elements.append(e);
    // A third element at 84 would end at 114, past the width of 100. It therefore starts a new row
    // at y = 6, one below the 5-high row.
    EXPECT_EQ(freePlaceInBand(band, QSizeF(30, 5), width), QPointF(0, 6)) << "the row is full: below it";

    ReportTemplate t = stockList();
    const int header = t.findBand(BandKind::GroupHeader, 0);
    const Element category = fieldElement(t, header, QStringLiteral("Stock"), QStringLiteral("Category"));
    // The group header reads the main view Stock, so a field from Stock needs no view name.
    EXPECT_TRUE(category.dataView.isEmpty()) << "the band's own view is not named";
    t.bands[header].height = 2;
    // placeElement returns the new element's index in the band. The band grows from 2 to at least
    // the 5 that the field needs.
    const int at = placeElement(t, header, category);
    EXPECT_EQ(t.bands[header].elements[at].field, QStringLiteral("Category"));
    EXPECT_GE(t.bands[header].height, 5) << "the band grows to hold it";
    EXPECT_EQ(
        fieldElement(t, header, QStringLiteral("Lines"), QStringLiteral("Qty")).dataView, QStringLiteral("Lines"));

    // viewSql trims surrounding whitespace and trailing semicolons, even when there are several.
    EXPECT_EQ(viewSql(QStringLiteral("  SELECT 1 ;; \n")), QStringLiteral("SELECT 1"));
}
