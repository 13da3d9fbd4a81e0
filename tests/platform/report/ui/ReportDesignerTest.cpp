// The designer window over a report held in memory: deleting asks before a band or group goes
// and takes a group's header and footer together, the property editor follows what is chosen
// after the tree changes, elements move by the keyboard without leaving their band, a click on
// the band picture chooses what lies under it, and a template that cannot be laid out is not
// previewed.
#include "platform/report/ui/ReportDesigner.h"

#include "platform/report/ui/BandLayoutView.h"
#include "platform/report/ui/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace report;

namespace {

// The program around the designer, in memory: questions answered from a list, errors kept.
class MemoryTarget : public DesignTarget
{
public:
    // The template the designer edits, returned by reference from reportTemplate(), so the tests
    // read and change the designer's own copy directly.
    ReportTemplate reportTemplate_;
    // Planned answers for confirm(), used in order and each only once; when the list is empty
    // confirm() answers false, so a question the test did not plan for is refused.
    QList<bool> confirmations;
    // Every text passed to ask() or confirm(), in order, so a test can check the wording of the
    // last question or show that no new question was asked.
    QStringList asked;
    QStringList errors;
    // Counts calls to preview(), so a test can show that a template was refused before any
    // document was built.
    int previews = 0;
    QHash<QString, QVariant> settings;

    ReportTemplate &reportTemplate() override { return reportTemplate_; }
    QString reportName() const override { return QStringLiteral("Stock"); }
    bool isStored() const override { return true; }
    ReportDictionary dictionary() const override { return {}; }
    bool save(QWidget *) override { return true; }
    bool saveAs(QWidget *) override { return true; }
    bool showProperties(QWidget *) override { return false; }
    // Returns a document of one empty page whatever the template holds, and never calls the
    // progress callback.
    std::shared_ptr<Document> preview(QWidget *, const std::function<bool(qint64, qint64)> &) override
    {
        ++previews;
        auto document = std::make_shared<Document>();
        document->pages.append(Page());
        return document;
    }
    // Gives the columns Item and Category for any view; these are the two names the field editor
    // in the last test is expected to offer.
    ViewTestRun testRun(const DataView &, int) override { return { { "Item", "Category" }, {}, {} }; }
    Reply ask(const QString &text) override
    {
        asked.append(text);
        // Every question asked through ask() gets No.
        return Reply::No;
    }
    bool confirm(const QString &text) override
    {
        asked.append(text);
        // takeFirst removes the answer, so each deleteSelected call in a test uses its own planned
        // reply.
        return !confirmations.isEmpty() && confirmations.takeFirst();
    }
    void showError(const QString &text) override { errors.append(text); }
    void showAbout(QWidget *) override { }
    QVariant setting(const QString &name) const override { return settings.value(name); }
    void setSetting(const QString &name, const QVariant &value) override { settings.insert(name, value); }
};

// Builds a blank template with one view named Stock as the main view, a group on Category and one
// field element at (10, 0), 40 wide and 5 high, in the detail band.
ReportTemplate stockList()
{
    ReportTemplate t = ReportTemplate::blank();
    DataView stock;
    stock.name = QStringLiteral("Stock");
    stock.sql = QStringLiteral(R"(SELECT "Item", "Category" FROM "Stock")");
    t.dataViews = { stock };
    t.mainView = stock.name;
    // The first test finds this group's footer as group 0 and expects its header and footer to be
    // removed along with it.
    t.addGroup({ QStringLiteral("Category"), QStringLiteral("Category") });
    Element item;
    item.kind = ElementKind::Field;
    item.field = QStringLiteral("Item");
    item.rect = QRectF(10, 0, 40, 5);
    // The element becomes element 0 of the detail band, the index every test uses to select it.
    t.addElement(t.findBand(BandKind::Detail), item);
    return t;
}

// Shows the designer at a known size as the active window, so that keys and clicks reach it.
::testing::AssertionResult showActive(ReportDesigner &designer)
{
    // Resets the window state so that the resize below gives the known size the click probing
    // depends on.
    designer.setWindowState(Qt::WindowNoState);
    designer.resize(1000, 700);
    designer.show();
    // Keys and clicks go to the active window; waiting for activation and reporting a failure as
    // an assertion keeps later key clicks from silently missing the designer.
    QApplication::setActiveWindow(&designer);
    if (!QTest::qWaitForWindowActive(&designer))
        return ::testing::AssertionFailure() << "the designer did not become the active window";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ReportDesignerWindow, DeletingAsksAndAGroupGoesWithItsHeaderAndFooter)
{
    MemoryTarget target;
    target.reportTemplate_ = stockList();
    ReportDesigner designer(target);
    ReportTemplate &t = target.reportTemplate_;

    // A band with something in it is deleted only when the user says so.
    const int detail = t.findBand(BandKind::Detail);
    designer.select(DesignNode::ofBand(detail));
    // The detail band holds the field element, so deleting it asks; the planned answer is No.
    target.confirmations = { false };
    designer.deleteSelected();
    // The same index shows the band is still there after the refusal.
    EXPECT_EQ(t.findBand(BandKind::Detail), detail);

    // The footer rather than the header is chosen, and deleting it is expected to take the whole
    // group.
    designer.select(DesignNode::ofBand(t.findBand(BandKind::GroupFooter, 0)));
    target.confirmations = { true };
    designer.deleteSelected();
    EXPECT_EQ(target.asked.last(), QStringLiteral("Delete the group \"Category\" with its header and footer?"));
    // The group list and the group's bands are all gone, and the template reports no problems
    // afterwards.
    EXPECT_TRUE(t.groups.isEmpty());
    EXPECT_EQ(t.findBand(BandKind::GroupHeader), -1);
    EXPECT_TRUE(t.problems().isEmpty());

    // An element goes without a question; what is chosen then is shown by the property editor.
    const int asked = int(target.asked.size());
    designer.select(DesignNode::ofElement(t.findBand(BandKind::Detail), 0));
    designer.deleteSelected();
    EXPECT_EQ(target.asked.size(), asked);
    EXPECT_TRUE(t.bands[t.findBand(BandKind::Detail)].elements.isEmpty());
    // After the element goes, the selection falls back to its band, and the property model has to
    // follow that band rather than keep showing the removed element.
    EXPECT_EQ(designer.selectedNode(), DesignNode::ofBand(t.findBand(BandKind::Detail)));
    EXPECT_EQ(designer.propertyModel()->node(), designer.selectedNode());
    // Each deletion marks the designer as modified.
    EXPECT_TRUE(designer.isModified());
}

TEST(ReportDesignerWindow, ElementsMoveByTheKeyboardWithinTheirBandAndAClickChoosesThem)
{
    MemoryTarget target;
    target.reportTemplate_ = stockList();
    ReportDesigner designer(target);
    ASSERT_TRUE(showActive(designer));
    ReportTemplate &t = target.reportTemplate_;
    const int detail = t.findBand(BandKind::Detail);
    // Element 0 starts at (10, 0).
    designer.select(DesignNode::ofElement(detail, 0));
    // The Ctrl+arrow keys are sent to the tree, so it needs the focus.
    designer.tree()->setFocus();

    // Ctrl+Right and then Ctrl+Down each move by one unit: (10, 0) becomes (11, 1).
    QTest::keyClick(designer.tree(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(designer.tree(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(t.bands[detail].elements[0].rect.topLeft(), QPointF(11, 1));
    // From y 1 the first Move Up reaches 0, and the other two are held at the band's top, which
    // leaves (11, 0).
    for (int i = 0; i < 3; ++i)
        designer.action(QStringLiteral("actMoveUp"))->trigger();
    EXPECT_EQ(t.bands[detail].elements[0].rect.topLeft(), QPointF(11, 0)) << "not above the band's top";

    // Choosing the page first means the later click has to change the selection, so the check
    // cannot pass on the selection left from before.
    designer.select(DesignNode::page());
    BandLayoutView *picture = designer.layoutView();
    const QRect shown = picture->rect();
    // Find the element by probing the picture, then click it.
    QPoint at;
    // Scans the picture 2 pixels down and 4 across, and stops at the first point whose node is the
    // element.
    for (int y = 0; y < shown.height() && at.isNull(); y += 2)
        for (int x = 0; x < shown.width() && at.isNull(); x += 4)
            if (picture->nodeAt(QPoint(x, y)) == DesignNode::ofElement(detail, 0))
                at = QPoint(x, y);
    // If no point hit the element, the click below would test nothing.
    ASSERT_FALSE(at.isNull());
    // The click at the point that nodeAt reported has to select the same node.
    QTest::mouseClick(picture, Qt::LeftButton, {}, at);
    EXPECT_EQ(designer.selectedNode(), DesignNode::ofElement(detail, 0));
}

TEST(ReportDesignerWindow, ATemplateThatCannotBeLaidOutIsNotPreviewed)
{
    MemoryTarget target;
    target.reportTemplate_ = stockList();
    // The main view names a view the template does not have, so the template cannot be laid out.
    target.reportTemplate_.mainView = QStringLiteral("Gone");
    ReportDesigner designer(target);
    // The switch to the preview tab is undone: the designer goes back to the design tab without
    // calling preview() and shows one error.
    designer.tabs()->setCurrentIndex(ReportDesigner::PreviewTab);
    EXPECT_EQ(designer.tabs()->currentIndex(), ReportDesigner::DesignTab);
    EXPECT_EQ(target.previews, 0);
    ASSERT_EQ(target.errors.size(), 1);
    EXPECT_TRUE(target.errors[0].contains(QStringLiteral("The main data view \"Gone\" does not exist.")));

    // With the name corrected on the same template, the next switch goes through.
    target.reportTemplate_.mainView = QStringLiteral("Stock");
    designer.tabs()->setCurrentIndex(ReportDesigner::PreviewTab);
    EXPECT_EQ(designer.tabs()->currentIndex(), ReportDesigner::PreviewTab);
    // One page, from the document MemoryTarget::preview builds.
    EXPECT_EQ(designer.preview()->pageCount(), 1);
    // Close on the preview goes back to the design.
    emit designer.preview()->closeRequested();
    EXPECT_EQ(designer.tabs()->currentIndex(), ReportDesigner::DesignTab);
}

TEST(ReportDesignerWindow, ThePropertyEditorWritesWhatIsTypedAndSaysWhatItRefuses)
{
    MemoryTarget target;
    target.reportTemplate_ = stockList();
    ReportDesigner designer(target);
    ASSERT_TRUE(showActive(designer));
    const int detail = target.reportTemplate_.findBand(BandKind::Detail);
    designer.select(DesignNode::ofElement(detail, 0));
    QTableView *grid = designer.propertyGrid();
    PropertyModel *model = designer.propertyModel();

    // typeInto opens the grid's editor on the value cell of the named property, lets the callback
    // set the value, and presses Return to commit it.
    const auto typeInto = [&](const char *property, const std::function<void(QWidget * editor)> &type) {
        // rowOf finds the property's row, and the value is edited in ValueColumn.
        const QModelIndex at = model->index(model->rowOf(QString::fromLatin1(property)), PropertyModel::ValueColumn);
        grid->setCurrentIndex(at);
        grid->edit(at);
        // The delegate's editor is the child of the grid's viewport that holds the focus.
        QWidget *editor = QApplication::focusWidget();
        // The focus may sit on an inner child, such as the line edit inside a spin box, so this
        // walks up to the viewport's direct child.
        while (editor && editor->parentWidget() != grid->viewport())
            editor = editor->parentWidget();
        // An ASSERT here returns only from the lambda; the test goes on and the checks after the
        // call then fail.
        ASSERT_NE(editor, nullptr) << property;
        type(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid commits and closes the editor queued
    };
    // A width of -5 is refused: the status label names the property and the element keeps its
    // width of 40.
    typeInto("width", [](QWidget *editor) { qobject_cast<QDoubleSpinBox *>(editor)->setValue(-5); });
    EXPECT_EQ(designer.statusLabel()->text(), QStringLiteral("Width (mm) cannot take that value."));
    EXPECT_DOUBLE_EQ(target.reportTemplate_.bands[detail].elements[0].rect.width(), 40);

    // 55.5 is accepted and written to the element's rect.
    typeInto("width", [](QWidget *editor) { qobject_cast<QDoubleSpinBox *>(editor)->setValue(55.5); });
    EXPECT_DOUBLE_EQ(target.reportTemplate_.bands[detail].elements[0].rect.width(), 55.5);
    typeInto("field", [](QWidget *editor) {
        auto *box = qobject_cast<QComboBox *>(editor);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 2) << "the fields of the band's view are offered";
        // Category is chosen by its text, so the test does not depend on the order of the list.
        box->setCurrentIndex(box->findText(QStringLiteral("Category")));
    });
    EXPECT_EQ(target.reportTemplate_.bands[detail].elements[0].field, QStringLiteral("Category"));
    // The tree row of the element follows the new field and reads "Field Category".
    EXPECT_EQ(designer.tree()->currentIndex().data().toString(), QStringLiteral("Field Category"));
    // After an accepted edit the status line shows the report's state again, including the unsaved
    // change.
    EXPECT_EQ(designer.statusLabel()->text(), QStringLiteral("Report: Stock  (changed, not saved)"));
}
