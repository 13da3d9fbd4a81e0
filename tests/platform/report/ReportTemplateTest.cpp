// Editing a template as the designer does: bands keep print order, groups bring and take their
// bands, elements move between bands and take their properties by name.
#include "platform/report/ReportTemplate.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Reduces the template to its bands' (kind, group) pairs in stored order; the expectations below
// show -1 for a band that belongs to no group.
QList<QPair<BandKind, int>> layout(const ReportTemplate &t)
{
    QList<QPair<BandKind, int>> list;
    for (const Band &b : t.bands)
        list.append({ b.kind, b.group });
    return list;
}

} // namespace

// The bands are added in nearly reverse print order, with the groups added between them, so the
// expected list below can only come from addBand and addGroup inserting each band at its print
// position.
TEST(ReportTemplate, BandsKeepPrintOrderWhateverOrderTheyAreAdded)
{
    ReportTemplate t;
    t.addBand(BandKind::PageFooter);
    t.addBand(BandKind::Summary);
    t.addBand(BandKind::Detail);
    t.addGroup({ QStringLiteral("Category"), QStringLiteral("Category") });
    t.addBand(BandKind::Title);
    t.addGroup({ QStringLiteral("Vendor"), QStringLiteral("Vendor") });
    t.addBand(BandKind::PageHeader);
    // A template keeps one title: a second addBand of Title answers index 0, the title already
    // there, and adds nothing.
    EXPECT_EQ(t.addBand(BandKind::Title), 0) << "a second title answers the first";

    using K = BandKind;
    // Group 0's header comes before group 1's and its footer after group 1's, so the later group
    // nests inside the earlier one around the detail band.
    EXPECT_EQ(layout(t),
        (QList<QPair<K, int>> { { K::Title, -1 }, { K::PageHeader, -1 }, { K::GroupHeader, 0 }, { K::GroupHeader, 1 },
            { K::Detail, -1 }, { K::GroupFooter, 1 }, { K::GroupFooter, 0 }, { K::Summary, -1 },
            { K::PageFooter, -1 } }));

    // Removing the outer group takes its bands and renumbers the inner one.
    t.removeGroup(0);
    // Removing group 0 drops both its header and its footer, and the Vendor group's bands move
    // from group 1 to group 0.
    EXPECT_EQ(layout(t),
        (QList<QPair<K, int>> { { K::Title, -1 }, { K::PageHeader, -1 }, { K::GroupHeader, 0 }, { K::Detail, -1 },
            { K::GroupFooter, 0 }, { K::Summary, -1 }, { K::PageFooter, -1 } }));
    EXPECT_EQ(t.groups[0].field, QStringLiteral("Vendor"));
    // problems() lists what is inconsistent in the template, and a failure prints it one item per
    // line.
    EXPECT_TRUE(t.problems().isEmpty()) << t.problems().join(QLatin1Char('\n')).toStdString();

    // Detail bands move among themselves only.
    const int second = t.addBand(BandKind::Detail, QString());
    // findBand answers the first Detail band, so the second detail may move to that index; the
    // Summary band may not move to index 0, where the title stands.
    EXPECT_TRUE(t.moveBand(second, t.findBand(BandKind::Detail)));
    EXPECT_FALSE(t.moveBand(t.findBand(BandKind::Summary), 0));
}

TEST(ReportTemplate, ElementsMoveAndTakePropertiesByName)
{
    // blank() gives a template that already has a page header and a detail band, which findBand
    // locates here.
    ReportTemplate t = ReportTemplate::blank();
    const int header = t.findBand(BandKind::PageHeader);
    const int detail = t.findBand(BandKind::Detail);
    Element label;
    label.text = QStringLiteral("Item");
    // addElement answers the element's index within the band. With the kind left at its default,
    // the new element is named "label".
    const int e = t.addElement(header, label);
    EXPECT_EQ(t.bands[header].elements[e].name, QStringLiteral("label"));
    // Once "label" is taken, uniqueElementName answers it with 2 appended.
    EXPECT_EQ(t.uniqueElementName(QStringLiteral("label")), QStringLiteral("label2"));

    struct Change
    {
        const char *property;
        QVariant value;
    };
    // Each property is set by name with a QVariant in the form the designer passes: alignment as a
    // word, the font as a map, and the colour as a "#rrggbb" string.
    const QList<Change> changes { { "text", QStringLiteral("Item Description") }, { "x", 12.5 }, { "width", 60 },
        { "align", QStringLiteral("right") },
        { "font",
            QVariantMap { { QStringLiteral("family"), QStringLiteral("DejaVu Sans") }, { QStringLiteral("size"), 12 },
                { QStringLiteral("bold"), true } } },
        { "wordWrap", true }, { "color", QStringLiteral("#336699") } };
    for (const Change &c : changes)
        EXPECT_TRUE(t.setElementProperty(header, e, QString::fromLatin1(c.property), c.value)) << c.property;
    const Element &changed = t.bands[header].elements[e];
    EXPECT_EQ(changed.text, QStringLiteral("Item Description"));
    EXPECT_DOUBLE_EQ(changed.rect.x(), 12.5);
    EXPECT_DOUBLE_EQ(changed.rect.width(), 60);
    EXPECT_EQ(changed.alignment, HAlign::Right);
    // The font map gave only family, size and bold, so the two flags after bold stay false.
    EXPECT_EQ(changed.font, (FontSpec { QStringLiteral("DejaVu Sans"), 12, true, false, false }));
    EXPECT_TRUE(changed.wordWrap);
    EXPECT_EQ(changed.color, QColor(0x33, 0x66, 0x99));
    // Reading back answers the same forms that were written, and a property that was never set,
    // such as stretch, reads as false.
    EXPECT_EQ(t.elementProperty(header, e, QStringLiteral("align")).toString(), QStringLiteral("right"));
    EXPECT_EQ(t.elementProperty(header, e, QStringLiteral("stretch")).toBool(), false);

    // A property a kind does not have is refused and changes nothing.
    EXPECT_FALSE(t.setElementProperty(header, e, QStringLiteral("expression"), QStringLiteral("1")));
    EXPECT_FALSE(t.setElementProperty(header, e, QStringLiteral("nonsense"), 1));
    EXPECT_EQ(t.bands[header].elements[e], changed);

    // moveElement takes the element out of its band, puts it into the target band at the given
    // top-left corner and answers its new index there; its other properties go with it.
    const int moved = t.moveElement(header, e, detail, QPointF(3, 1));
    EXPECT_TRUE(t.bands[header].elements.isEmpty());
    EXPECT_EQ(t.bands[detail].elements[moved].rect.topLeft(), QPointF(3, 1));
    EXPECT_EQ(t.bands[detail].elements[moved].text, QStringLiteral("Item Description"));

    EXPECT_TRUE(t.setBandProperty(detail, QStringLiteral("height"), 7.5));
    EXPECT_DOUBLE_EQ(t.bands[detail].height, 7.5);
    // Setting a band property must not rebuild the band and lose the element moved into it above.
    EXPECT_EQ(t.bands[detail].elements.size(), 1) << "a band property keeps the band's elements";
    // A page header takes no data view, so the change is refused.
    EXPECT_FALSE(t.setBandProperty(header, QStringLiteral("dataView"), QStringLiteral("Lines")));
    // The margins take a comma-separated text of four numbers.
    EXPECT_TRUE(t.setPageProperty(QStringLiteral("margins"), QStringLiteral("10,10,12,12")));
    EXPECT_DOUBLE_EQ(t.page.margins.right(), 12);
    // A text that does not parse as four numbers is refused.
    EXPECT_FALSE(t.setPageProperty(QStringLiteral("margins"), QStringLiteral("10,x")));
    EXPECT_TRUE(t.setPageProperty(QStringLiteral("orientation"), QStringLiteral("landscape")));
    EXPECT_TRUE(t.page.landscape);
}
