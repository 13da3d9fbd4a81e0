// The template's JSON text: what is written is read back unchanged, templates of the older
// format are still read, and texts the program cannot take are refused with a reason.
#include "platform/report/TemplateFormat.h"

#include "platform/report/ReportErrors.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace report;

namespace report {
// Failures show the template as text.
void PrintTo(const ReportTemplate &t, std::ostream *out)
{
    *out << writeTemplate(t).toStdString();
}
} // namespace report

namespace {

// Encodes a 4 by 3 red image as PNG in memory, so the image element carries real bytes through the
// write and the read.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A template that uses every part of the model at least once, with values off their defaults.
ReportTemplate everything()
{
    // Bands, groups and elements are added through the same methods the designer uses, so the band
    // order and group numbers are those addBand and addGroup produce.
    ReportTemplate t;
    t.name = QStringLiteral("Purchase Order");
    // The embedded quotes check that the description is escaped in the JSON text and unescaped
    // when read.
    t.description = QStringLiteral("One page per order; \"quoted\" text");
    t.page.landscape = true;
    // A fractional margin of 12.5 checks that lengths keep their decimals through the text.
    t.page.margins = QMarginsF(10, 12.5, 10, 8);
    t.page.printerName = QStringLiteral("Office");
    t.page.documentName = QStringLiteral("PO");

    DataView orders;
    orders.name = QStringLiteral("PurchaseOrders");
    orders.sql = QStringLiteral("SELECT \"Number\", \"Vendor\" FROM \"PurchaseOrders\"");
    orders.orderBy = { QStringLiteral("Number") };
    // Each field is given its name, type, alias, table and table field. The second field leaves
    // its alias empty, so an empty alias must survive too.
    orders.fields = { { QStringLiteral("Number"), FieldType::Integer, QStringLiteral("PO Number"),
                          QStringLiteral("PurchaseOrders"), QStringLiteral("Number") },
        { QStringLiteral("Vendor"), FieldType::String, {}, QStringLiteral("PurchaseOrders"),
            QStringLiteral("Vendor") } };
    DataView lines;
    lines.name = QStringLiteral("Lines");
    lines.sql = QStringLiteral("SELECT * FROM \"PurchaseOrderItems\"");
    // Lines is a detail view of PurchaseOrders: the master's Number links to the detail's
    // "Purchase Order Number".
    lines.master = orders.name;
    lines.masterFields = { QStringLiteral("Number") };
    lines.detailFields = { QStringLiteral("Purchase Order Number") };
    t.dataViews = { orders, lines };
    t.mainView = orders.name;
    t.script = QStringLiteral("function twice(x) { return 2 * x; }");

    t.addBand(BandKind::Title);
    t.addBand(BandKind::PageHeader);
    t.addBand(BandKind::Detail);
    // The second detail band is bound to the Lines view by name; its index is kept so the field
    // element can go into it.
    const int lineBand = t.addBand(BandKind::Detail, lines.name);
    t.addBand(BandKind::Summary);
    const int footer = t.addBand(BandKind::PageFooter);
    // addGroup adds the group's header and footer bands, which the total and the box below are
    // placed into through findBand with group 0.
    t.addGroup({ QStringLiteral("Order"), QStringLiteral("Number"), true });

    Element label;
    label.kind = ElementKind::Label;
    // Non-ASCII letters, an ampersand and quotes check the text's encoding and escaping.
    label.text = QStringLiteral("Ünïcode & \"quotes\"");
    label.rect = QRectF(1.25, 2.5, 40, 6);
    label.font = { QStringLiteral("DejaVu Sans"), 14, true, true, true };
    label.alignment = HAlign::Center;
    label.color = QColor(10, 20, 30);
    label.fillColor = QColor(200, 200, 200);
    // The label goes into the title band first and the picture later, so the picture becomes
    // element 1 there, which the read-back test relies on.
    t.addElement(t.findBand(BandKind::Title), label);

    Element field;
    field.kind = ElementKind::Field;
    field.field = QStringLiteral("Order Cost");
    field.dataView = lines.name;
    field.format = QStringLiteral("$#,##0.00");
    field.rect = QRectF(100, 0, 30, 5);
    field.alignment = HAlign::Right;
    t.addElement(lineBand, field);

    // The total starts as a copy of the field. Its field is cleared so that only the expression
    // and the Sum aggregate describe it.
    Element total = field;
    total.kind = ElementKind::Expression;
    total.field.clear();
    total.expression = QStringLiteral("F('Lines', 'Order Cost') * 2");
    total.aggregate = Aggregate::Sum;
    t.addElement(t.findBand(BandKind::GroupFooter, 0), total);

    Element memo;
    memo.kind = ElementKind::Memo;
    memo.text = QStringLiteral("line one\nline two");
    memo.wordWrap = true;
    memo.stretch = true;
    memo.rect = QRectF(0, 0, 80, 10);
    t.addElement(t.findBand(BandKind::Summary), memo);

    Element line;
    line.kind = ElementKind::Line;
    line.rect = QRectF(0, 0, 200, 0);
    line.lineWidth = 0.5;
    t.addElement(t.findBand(BandKind::PageHeader), line);

    // Copied from the line, the box keeps its 0.5 line width; the fill's alpha of 128 checks that
    // transparency survives.
    Element box = line;
    box.kind = ElementKind::Rectangle;
    box.rect = QRectF(0, 0, 50, 20);
    box.fillColor = QColor(0, 0, 255, 128);
    t.addElement(t.findBand(BandKind::GroupHeader, 0), box);

    Element picture;
    picture.kind = ElementKind::Image;
    picture.imageData = pngBytes();
    picture.keepAspect = false;
    picture.rect = QRectF(150, 0, 20, 15);
    t.addElement(t.findBand(BandKind::Title), picture);

    Element chart;
    chart.kind = ElementKind::Chart;
    chart.rect = QRectF(0, 0, 190, 90);
    chart.dataView = orders.name;
    chart.xField = QStringLiteral("Quantity");
    chart.yField = QStringLiteral("Order Total");
    chart.labelField = QStringLiteral("Vendor");
    chart.xLineField = QStringLiteral("Average Quantity");
    chart.yLineField = QStringLiteral("Average Total");
    chart.xTitle = QStringLiteral("Cases");
    chart.yTitle = QStringLiteral("Dollars");
    chart.quadrants = QStringLiteral("a;b;c;d");
    chart.fillColor = QColor(0x2e, 0x75, 0xb6);
    chart.lineWidth = 0.3;
    t.addElement(t.findBand(BandKind::Summary), chart);

    // The format carries {page} and {pages} placeholders, and the element is hidden, which is off
    // its default.
    Element page;
    page.kind = ElementKind::SystemVariable;
    page.variable = SystemVariableKind::PageNOfM;
    page.format = QStringLiteral("{page}/{pages}");
    page.visible = false;
    t.addElement(footer, page);

    // Every setting of the criterion differs from its default, including the comma-separated value
    // list for InList.
    SearchCriterion criterion;
    criterion.dataView = orders.name;
    criterion.field = QStringLiteral("Vendor");
    criterion.alias = QStringLiteral("Vendor Code");
    criterion.op = SearchOperator::InList;
    criterion.values = QStringLiteral("SYS,US Foods");
    criterion.mandatory = true;
    criterion.autoSearch = false;
    criterion.showAllValues = true;
    criterion.type = FieldType::String;
    t.criteria.append(criterion);
    return t;
}

} // namespace

TEST(TemplateFormat, WhatIsWrittenReadsBackUnchanged)
{
    const ReportTemplate original = everything();
    const QByteArray text = writeTemplate(original);
    const ReportTemplate read = readTemplate(text);

    // Every part of the model is compared, so anything the writer drops or the reader misreads
    // fails here.
    EXPECT_EQ(read, original);
    // Writing the read template must give the same bytes, so the written text depends only on the
    // template's content.
    EXPECT_EQ(writeTemplate(read), text) << "a second write must give the same text";
    EXPECT_EQ(templateFormatVersion(text), TemplateFormatVersion);
    EXPECT_EQ(read.bands.size(), original.bands.size());
    // Index 1 of the title band is the picture, whose PNG bytes must come back.
    EXPECT_FALSE(read.bands[read.findBand(BandKind::Title)].elements[1].imageData.isEmpty());
}

TEST(TemplateFormat, ReadsTheOlderFormat)
{
    // The fixture is read from the source tree; if it cannot be opened, the test stops, since
    // nothing below could pass.
    QFile file(QStringLiteral(TALVENMARK_SOURCE_DIR "/tests/fixtures/reports/stock-list-format1.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // templateFormatVersion reads only the version, and this file is of the older format 1.
    ASSERT_EQ(templateFormatVersion(text), 1);

    const ReportTemplate t = readTemplate(text);
    EXPECT_EQ(t.name, QStringLiteral("Stock List"));
    EXPECT_EQ(t.page.paperName, QStringLiteral("A4"));
    EXPECT_TRUE(t.page.landscape);
    EXPECT_NEAR(t.page.margins.left(), 12.7, 1e-9);
    ASSERT_EQ(t.dataViews.size(), 1);
    EXPECT_EQ(t.mainView, QStringLiteral("Items"));
    EXPECT_EQ(t.dataViews[0].orderBy, (QStringList { QStringLiteral("Category"), QStringLiteral("Description") }));
    ASSERT_EQ(t.groups.size(), 1);
    EXPECT_EQ(t.groups[0].field, QStringLiteral("Category"));
    EXPECT_EQ(t.script, QStringLiteral("var started = true;"));

    // Bands come in print order, whatever order the file lists them in; points become millimetres.
    QList<BandKind> kinds;
    for (const Band &b : t.bands)
        kinds.append(b.kind);
    // The expected order is print order, and it is also the index order that findBand searches in.
    EXPECT_EQ(kinds,
        (QList<BandKind> { BandKind::PageHeader, BandKind::GroupHeader, BandKind::Detail, BandKind::GroupFooter,
            BandKind::PageFooter }));
    const Band &detail = t.bands[t.findBand(BandKind::Detail)];
    // At 25.4/72 mm per point, 18 points make exactly 6.35 mm.
    EXPECT_DOUBLE_EQ(detail.height, 6.35);
    ASSERT_EQ(detail.elements.size(), 2);
    EXPECT_EQ(detail.elements[0].kind, ElementKind::Field);
    EXPECT_NEAR(detail.elements[1].rect.x(), 101.6, 1e-9);
    EXPECT_EQ(detail.elements[1].format, QStringLiteral("$#,##0.00"));
    EXPECT_EQ(detail.elements[1].alignment, HAlign::Right);

    const Element &heading = t.bands[t.findBand(BandKind::PageHeader)].elements[0];
    EXPECT_EQ(heading.kind, ElementKind::Label);
    // The older format's font keeps its family, size and flags; only the flag after bold stays
    // false.
    EXPECT_EQ(heading.font, (FontSpec { QStringLiteral("Arial"), 14, true, false, true }));
    const Element &total = t.bands[t.findBand(BandKind::GroupFooter, 0)].elements[0];
    EXPECT_EQ(total.kind, ElementKind::Expression);
    EXPECT_EQ(total.aggregate, Aggregate::Sum);
    EXPECT_EQ(t.bands[t.findBand(BandKind::PageFooter)].elements[0].variable, SystemVariableKind::PageNOfM);

    ASSERT_EQ(t.criteria.size(), 1);
    EXPECT_EQ(t.criteria[0].op, SearchOperator::InList);
    EXPECT_EQ(t.criteria[0].dataView, QStringLiteral("Items"));
    EXPECT_TRUE(t.criteria[0].mandatory);

    // Saved again, it is a template of the current format with the same content.
    EXPECT_EQ(readTemplate(writeTemplate(t)), t);
}

// Each case below starts from a readable template and breaks one thing, so the expected message
// must come from that one thing.
TEST(TemplateFormat, RefusesWhatItCannotRead)
{
    // Starts from the full template's JSON, lets the caller change the root object and writes it
    // again.
    const auto withRoot = [](const std::function<void(QJsonObject &)> &change) {
        QJsonObject root = QJsonDocument::fromJson(writeTemplate(everything())).object();
        change(root);
        return QJsonDocument(root).toJson();
    };
    struct Case
    {
        const char *what;
        QByteArray text;
        const char *says;
    };
    const QList<Case> cases {
        { "not JSON", QByteArray("{ \"format\": "), "cannot be read" },
        { "not a template", QByteArray("{ \"name\": \"x\" }"), "not a report template" },
        { "a newer format", withRoot([](QJsonObject &r) { r[QStringLiteral("formatVersion")] = 3; }), "format 3" },
        { "an unknown band", withRoot([](QJsonObject &r) {
             // QJsonObject and QJsonArray give copies, so every level has to be changed and then
             // stored back, from the innermost level out; otherwise the change would be lost.
             QJsonArray bands = r[QStringLiteral("bands")].toArray();
             QJsonObject b = bands[0].toObject();
             b[QStringLiteral("kind")] = QStringLiteral("sidebar");
             bands[0] = b;
             r[QStringLiteral("bands")] = bands;
         }),
            "sidebar" },
        { "operator 14", withRoot([](QJsonObject &r) {
             // everything() adds exactly one criterion, so index 0 is that one; the message must
             // name the operator number 14 that is refused.
             QJsonArray criteria = r[QStringLiteral("criteria")].toArray();
             QJsonObject c = criteria[0].toObject();
             c[QStringLiteral("operator")] = 14;
             criteria[0] = c;
             r[QStringLiteral("criteria")] = criteria;
         }),
            "14" },
    };
    // Lengths beyond any page: the text would keep a number no printer takes, and written again
    // such a length would come back as nothing.
    const auto inPage = [&](const char *key, double value) {
        // Sets one length of the page object, such as its width or height.
        return withRoot([=](QJsonObject &r) {
            QJsonObject page = r[QStringLiteral("page")].toObject();
            page[QLatin1String(key)] = value;
            r[QStringLiteral("page")] = page;
        });
    };
    // The first band is the title, whose first element is the label, so a font and a line width
    // can be set on it.
    const auto inFirstElement = [&](const std::function<void(QJsonObject &)> &change) {
        return withRoot([=](QJsonObject &r) {
            QJsonArray bands = r[QStringLiteral("bands")].toArray();
            QJsonObject b = bands[0].toObject();
            QJsonArray elements = b[QStringLiteral("elements")].toArray();
            QJsonObject e = elements[0].toObject();
            change(e);
            elements[0] = e;
            b[QStringLiteral("elements")] = elements;
            bands[0] = b;
            r[QStringLiteral("bands")] = bands;
        });
    };
    // Builds a minimal format-1 text with one detail band holding the given component, for lengths
    // that only the older reader sees.
    const auto olderFormat = [](const QByteArray &component) {
        return QByteArray(R"({ "version": 1, "title": "T", "margin": 0.5, "bands": [ { "type": "detail", "height": 18,
            "components": [ )")
            + component + QByteArray(" ] } ] }");
    };
    // Each message must name the length and its value as written, as in 1e+308 or 20000 mm; 20000
    // mm is a page 20 metres high.
    const QList<Case> lengths {
        { "a page 1e308 wide", inPage("width", 1e308), "page width (1e+308 mm)" },
        { "a page 20 metres high", inPage("height", 20000), "page height (20000 mm)" },
        { "a margin of 1e308", withRoot([](QJsonObject &r) {
             QJsonObject page = r[QStringLiteral("page")].toObject();
             QJsonObject margins = page[QStringLiteral("margins")].toObject();
             margins[QStringLiteral("bottom")] = 1e308;
             page[QStringLiteral("margins")] = margins;
             r[QStringLiteral("page")] = page;
         }),
            "page margin (1e+308 mm)" },
        { "a band 1e308 high", withRoot([](QJsonObject &r) {
             QJsonArray bands = r[QStringLiteral("bands")].toArray();
             QJsonObject b = bands[0].toObject();
             b[QStringLiteral("height")] = 1e308;
             bands[0] = b;
             r[QStringLiteral("bands")] = bands;
         }),
            "band height (1e+308 mm)" },
        { "an element at -1e308", inFirstElement([](QJsonObject &e) { e[QStringLiteral("x")] = -1e308; }),
            "element position or size (-1e+308 mm)" },
        { "an element 1e308 wide", inFirstElement([](QJsonObject &e) { e[QStringLiteral("width")] = 1e308; }),
            "element position or size (1e+308 mm)" },
        { "a line 1e308 wide", inFirstElement([](QJsonObject &e) { e[QStringLiteral("lineWidth")] = 1e308; }),
            "line width (1e+308 mm)" },
        { "a font of 1e308 points", inFirstElement([](QJsonObject &e) {
             QJsonObject font = e[QStringLiteral("font")].toObject();
             font[QStringLiteral("size")] = 1e308;
             e[QStringLiteral("font")] = font;
         }),
            "font size (1e+308 points)" },
        { "an older template's margin", QByteArray(R"({ "version": 1, "title": "T", "margin": 1e308, "bands": [] })"),
            "page margin" },
        { "an older template's component",
            olderFormat(R"({ "type": "text", "caption": "x", "left": 1e308, "top": 0, "width": 9, "height": 9 })"),
            "element position or size" },
    };
    // Every length case must throw TemplateFormatError, and the message must name both the length
    // and the reason "no page can hold".
    for (const Case &c : lengths) {
        try {
            readTemplate(c.text);
            ADD_FAILURE() << c.what << " was read";
        } catch (const TemplateFormatError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("no page can hold"))) << c.what;
        }
    }
    // The largest sizes a page can have are still read.
    ReportTemplate large = everything();
    // A 10000 mm square page is accepted while a height of 20000 mm is refused, so the limit lies
    // between the two.
    large.page.paperSize = QSizeF(10000, 10000);
    EXPECT_EQ(readTemplate(writeTemplate(large)), large);
    // The designer refuses them too, and keeps what it had.
    EXPECT_FALSE(large.setPageProperty(QStringLiteral("width"), 1e308));
    EXPECT_FALSE(large.setPageProperty(QStringLiteral("margins"), QStringLiteral("0,0,0,1e308")));
    EXPECT_FALSE(large.setBandProperty(0, QStringLiteral("height"), 1e308));
    // After the refusals the paper size and the margins are what they were before.
    EXPECT_EQ(large.page.paperSize, QSizeF(10000, 10000));
    EXPECT_EQ(large.page.margins, everything().page.margins);

    // These cases check only that their message holds the expected words, not the "no page can
    // hold" reason.
    for (const Case &c : cases) {
        try {
            readTemplate(c.text);
            ADD_FAILURE() << c.what << " was read";
        } catch (const TemplateFormatError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << c.what << ": " << e.message().toStdString();
        }
    }
}
