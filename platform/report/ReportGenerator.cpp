/*
 * Lays a report template out into a Document of pages of display items. generate() checks the
 * template and runs one Run; when the script or an expression names PageCount, it runs a second
 * Run that knows the first one's page count. Each Run reads every used data view into memory,
 * masters before their details, within row, byte and time limits. It then prepares the script, the
 * expressions and the totals, and walks the main view's rows, breaking groups, placing bands and
 * starting a new page when a band does not fit. Page-count texts are filled in once the last page
 * is known.
 */
#include "platform/report/ReportGenerator.h"

#include "platform/db/RowReader.h"
#include "platform/report/CriteriaSql.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/ScatterChart.h"
#include "platform/report/ScriptHost.h"
#include "platform/report/ValueFormat.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace report {

// A page index out of range answers an empty list. Otherwise the page's non-empty text items are
// returned in the order they were placed.
QStringList Document::pageTexts(int page) const
{
    QStringList texts;
    if (page < 0 || page >= pages.size())
        return texts;
    for (const DisplayItem &item : pages[page].items)
        if (item.type == DisplayItem::Type::Text && !item.text.isEmpty())
            texts.append(item.text);
    return texts;
}

namespace {

// A view's rows as read for the run.
struct ViewData
{
    const DataView *view = nullptr;
    QStringList columns;
    QList<FieldType> types;
    QHash<QString, int> index; // lower-case column name -> column
    QList<QVariantList> rows;
    // Detail views: the rows of each master key, in the view's order.
    QHash<QString, QList<int>> byMasterKey;
    QList<int> linkColumns; // in this view
    QList<int> masterColumns; // in the master
    // The row the view stands on for field reads; -1 when it stands on no row, which makes field
    // reads answer an invalid value.
    int current = -1;
    // loadViews probes and reads only the views marked used.
    bool used = false;

    // Lookups ignore case because the index keys are lower-case; the answer is -1 when the view
    // lacks the column.
    int column(const QString &name) const { return index.value(name.toLower(), -1); }
};

// Turns a link value into text so master and detail keys compare as strings. Null and invalid
// values all map to one fixed marker text. A whole double smaller than 1e15 prints as an integer,
// so 42.0 from one view gives "42" and meets an integer 42 from the other view, while 42.5 keeps
// its decimal text.
QString keyText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\x01");
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
    }
    return v.toString();
}

// Running totals of one aggregate element. rows counts every value added and count only the
// non-null ones. sum takes only values that convert to a number. minimum and maximum keep the
// first of equal values.
struct Accumulator
{
    double sum = 0;
    qint64 count = 0;
    qint64 rows = 0;
    QVariant minimum;
    QVariant maximum;

    void reset() { *this = Accumulator(); }
    void add(const QVariant &v)
    {
        ++rows;
        if (!v.isValid() || v.isNull())
            return;
        ++count;
        bool numeric = false;
        const double d = v.toDouble(&numeric);
        if (numeric)
            sum += d;
        // A value that QVariant::compare cannot order against the current minimum or maximum never
        // replaces it.
        if (!minimum.isValid() || QVariant::compare(v, minimum) == QPartialOrdering::Less)
            minimum = v;
        if (!maximum.isValid() || QVariant::compare(v, maximum) == QPartialOrdering::Greater)
            maximum = v;
    }
    QVariant value(Aggregate a) const
    {
        // Count answers rows, nulls included, while Average divides by the non-null count: the
        // values 2, null and 4 give Sum 6, Count 3 and Average 3. Average with no non-null value,
        // and any other aggregate, answers an invalid value.
        switch (a) {
        case Aggregate::Sum:
            return sum;
        case Aggregate::Count:
            return rows;
        case Aggregate::Average:
            return count ? QVariant(sum / double(count)) : QVariant();
        case Aggregate::Minimum:
            return minimum;
        case Aggregate::Maximum:
            return maximum;
        default:
            return {};
        }
    }
};

// When an aggregate's totals start over: never (they run over the whole report), at a break of the
// slot's group or of an outer group, or at each new page.
enum class ResetScope { Never, Group, Page };

// Ties one aggregate element, by band and element index, to its lower-case view and its reset
// rule. expression is the compiled expression's handle, or -1 for a field element.
struct AggregateSlot
{
    int band = -1;
    int element = -1;
    QString view; // lower-case
    ResetScope scope = ResetScope::Never;
    int group = -1;
    int expression = -1;
    Accumulator acc;
};

// Where a field element finds its value, worked out once for the run: its view's rows and the
// column in them (no view, or a column it lacks, when the view does not deliver the field).
struct FieldBinding
{
    const ViewData *data = nullptr;
    int column = -1;
    // A view with no columns counts as not found, just like a missing column.
    bool found() const { return data && !data->columns.isEmpty() && column >= 0; }
};

// A system variable whose text waits for the page count.
struct Deferred
{
    // page and item index the placed text item, and pageNumber is the page it stood on, which is
    // kept for {page}.
    int page;
    int item;
    SystemVariableKind kind;
    QString format;
    int pageNumber;
};

// Fills {page} and {pages} in the format. An empty format gets a default by kind, so PageNOfM on
// page 2 of 5 gives "Page 2 of 5" and PageCount gives "5".
QString pageText(SystemVariableKind kind, const QString &format, int page, int pages)
{
    QString f = format;
    if (f.isEmpty()) {
        switch (kind) {
        case SystemVariableKind::PageCount:
            f = QStringLiteral("{pages}");
            break;
        case SystemVariableKind::PageNOfM:
            f = QStringLiteral("Page {page} of {pages}");
            break;
        default:
            f = QStringLiteral("{page}");
            break;
        }
    }
    f.replace(QLatin1String("{page}"), QString::number(page));
    f.replace(QLatin1String("{pages}"), QString::number(pages));
    return f;
}

} // namespace

class ReportGenerator::Run
{
public:
    // m_t, m_source and m_options are references, so the template, the source and the options must
    // outlive the run.
    Run(const ReportTemplate &t, DataSource &source, const GenerateOptions &options, int knownPageCount)
        : m_t(t)
        , m_source(source)
        , m_options(options)
        , m_knownPageCount(knownPageCount)
    {
        // One run date serves the whole run, so every date variable and the script see the same
        // moment, unless the options fix a date.
        m_runDate = options.runDate.isValid() ? options.runDate : QDateTime::currentDateTime();
    }

    Document run();

private:
    // ---- data
    void loadViews();
    ViewData &data(const QString &view);
    ViewData *findData(const QString &view);
    QList<SearchCriterion> criteriaOf(const QString &view) const;
    // How the run's statements may go on: until the run's reading deadline, and while the
    // progress call lets them.
    ReadControl readControl();
    void probe(ViewData &d);
    void learnTypes(ViewData &d, const QList<SearchCriterion> &criteria);
    void readRows(ViewData &d);
    [[noreturn]] void stopRun(const ViewData &d, const QString &why, const QString &limit) const;
    void checkFields();
    QVariant fieldValue(const QString &view, const QString &field, bool &found);
    QString masterKey(const ViewData &detail) const;

    // ---- layout
    void startPage();
    void endPage();
    double measureBand(int band);
    void placeBand(int band);
    void emitBand(int band, double top, double height);
    void emitChart(int band, const Element &chart, const QRectF &area);
    QString elementText(int band, int element, const Element &e);
    void prepareScript();
    void prepareAggregates();
    // Adds the current row of a view (lower-case name) to its totals.
    void accumulate(const QString &lowerView);
    const FieldBinding &binding(int band, int element);
    QVariant boundValue(const FieldBinding &binding) const;
    void resetAggregates(ResetScope scope, int group = -1);
    AggregateSlot *slotFor(int band, int element);
    QVariant groupValue(int group, int row) const;
    void groupHeaders(int from);
    void groupFooters(int downTo);
    void detailFor(int row);
    bool reportProgress(qint64 done, qint64 total);

    const ReportTemplate &m_t;
    DataSource &m_source;
    const GenerateOptions &m_options;
    int m_knownPageCount;
    QDateTime m_runDate;

    QHash<QString, ViewData> m_views; // by lower-case name
    QString m_main; // lower-case; empty without a main view
    std::unique_ptr<ScriptHost> m_script;
    QHash<qint64, int> m_expressions; // band << 32 | element -> compiled expression
    QList<AggregateSlot> m_slots;
    // Decoded embedded images, keyed like m_expressions, so each image is decoded only once per
    // run.
    QHash<qint64, QImage> m_images;
    // Layout fonts keyed by family, size, bold and italic, so each font is made once for
    // measuring.
    QHash<QString, QFont> m_fonts;
    QHash<qint64, FieldBinding> m_bindings; // band << 32 | element
    QList<int> m_groupColumns; // of the main view, per group
    // The detail bands in print order, run by run of the same view (lower-case), and the views
    // read through only for their totals (no bands); made on the first main row.
    QList<QPair<QString, QList<int>>> m_detailRuns;
    bool m_detailRunsMade = false;

    Document m_doc;
    QList<Deferred> m_deferred;
    int m_pageNumber = 0;
    // The top of the next band on the page; m_bodyBottom is where the page footer begins.
    double m_y = 0;
    double m_bodyBottom = 0;
    // False until a band is placed in the body of the page. placeBand checks it so that a band
    // taller than an empty page is placed there instead of starting page after page.
    bool m_bodyStarted = false;
    QString m_currentView;
    // The last progress told, told again while script code runs long.
    qint64 m_progressDone = 0;
    qint64 m_progressTotal = 0;
    qint64 m_rowsRead = 0; // from every view
    qint64 m_bytesHeld = 0; // by the rows of every view
    std::chrono::steady_clock::time_point m_readDeadline;
    static constexpr qint64 ReadProgressRows = 1000; // rows read between two progress reports
    static constexpr qint64 RowHeld = 48; // bytes of a row's list, beside its values
};

ReportGenerator::ReportGenerator(const ReportTemplate &reportTemplate, DataSource &source)
    : m_template(reportTemplate)
    , m_source(source)
{
}

ReportGenerator::~ReportGenerator() = default;

Document ReportGenerator::generate(const GenerateOptions &options)
{
    // A template with problems is refused before any data is read, and its first problem becomes
    // the message.
    const QStringList problems = m_template.problems();
    if (!problems.isEmpty())
        throw ReportError(problems.first());

    // Any whole-word occurrence of PageCount in the script text or in an expression's text asks
    // for a second pass.
    static const QRegularExpression readsCount(QStringLiteral("\\bPageCount\\b"));
    bool countInScript = readsCount.match(m_template.script).hasMatch();
    for (const Band &b : m_template.bands)
        for (const Element &e : b.elements)
            if (e.kind == ElementKind::Expression && readsCount.match(e.expression).hasMatch())
                countInScript = true;

    // Counts the runs made by this call: 2 only when the second pass ran.
    m_passes = 1;
    try {
        // The first pass knows no page count, so it hands 0 to the script. The second pass repeats
        // the whole run, data reading included, with the first pass's count.
        Document doc = Run(m_template, m_source, options, 0).run();
        // A cancelled first pass, or one without data, is returned as it stands.
        if (countInScript && !doc.cancelled && !doc.noData) {
            m_passes = 2;
            doc = Run(m_template, m_source, options, doc.pageCount()).run();
        }
        return doc;
    } catch (const RunCancelled &) {
        // Cancelled while script code ran or the database worked: no page of the run is worth
        // showing.
        Document doc;
        doc.page = m_template.page;
        doc.title = m_template.name;
        doc.cancelled = true;
        return doc;
    }
}

// ------------------------------------------------------------------------------------ data

ViewData *ReportGenerator::Run::findData(const QString &view)
{
    // Views are keyed by lower-case name, so any spelling finds them; data() is the form that
    // throws when the view is absent.
    auto it = m_views.find(view.toLower());
    return it == m_views.end() ? nullptr : &*it;
}

ViewData &ReportGenerator::Run::data(const QString &view)
{
    ViewData *d = findData(view);
    if (!d)
        throw ReportError(QStringLiteral("The report has no data view \"%1\".").arg(view));
    return *d;
}

QList<SearchCriterion> ReportGenerator::Run::criteriaOf(const QString &view) const
{
    QList<SearchCriterion> list;
    for (const SearchCriterion &c : m_options.criteria) {
        // A criterion without a view applies to the main view, and view names compare without
        // case.
        const QString target = c.dataView.isEmpty() ? m_t.mainView : c.dataView;
        if (target.compare(view, Qt::CaseInsensitive) == 0)
            list.append(c);
    }
    return list;
}

ReadControl ReportGenerator::Run::readControl()
{
    ReadControl control;
    // Every statement of the run shares the one deadline set in loadViews, so time spent probing
    // counts against the time for reading.
    control.deadline = m_readDeadline;
    // While a statement waits, the progress call is told the rows read so far with a total of 0,
    // and its answer is what keepWaiting returns.
    control.keepWaiting = [this] { return reportProgress(m_rowsRead, 0); };
    // A value larger than the run may hold in all is refused before it is made.
    control.largestValue = m_options.byteLimit;
    return control;
}

void ReportGenerator::Run::stopRun(const ViewData &d, const QString &why, const QString &limit) const
{
    // `why` carries a %1 for the view's name, which is filled in here before the whole message is
    // built.
    throw ReportError(QStringLiteral("The report \"%1\" was stopped: %2 (%3). Check the data view's SQL.")
                          .arg(m_t.name, why.arg(d.view->name), limit));
}

void ReportGenerator::Run::probe(ViewData &d)
{
    // The probe statement runs without parameters and only gives the view's columns. Each column
    // takes the type its view field declares, or Unknown when the view lists no such field, and
    // its lower-case name goes into index for column().
    std::unique_ptr<RowCursor> cursor = m_source.query(columnsProbe(*d.view), {}, readControl());
    d.columns = cursor->columns();
    d.types.clear();
    for (int i = 0; i < d.columns.size(); ++i) {
        const ViewField *f = d.view->findField(d.columns[i]);
        d.types.append(f ? f->type : FieldType::Unknown);
        d.index.insert(d.columns[i].toLower(), i);
    }
}

// A criterion on a field of unknown type learns the type from the field's first value, so
// that its values are bound as what the column holds.
void ReportGenerator::Run::learnTypes(ViewData &d, const QList<SearchCriterion> &criteria)
{
    for (const SearchCriterion &c : criteria) {
        const int i = d.column(c.field);
        // Skipped when the view lacks the field, when the criterion restricts nothing, or when the
        // criterion or the column already has a type.
        if (i < 0 || !c.restricts() || c.type != FieldType::Unknown || d.types[i] != FieldType::Unknown)
            continue;
        std::unique_ptr<RowCursor> cursor = m_source.query(sampleProbe(*d.view, d.columns[i]), {}, readControl());
        // A column whose sample gives no row keeps the Unknown type.
        if (!cursor->next())
            continue;
        const QVariant v = cursor->value(0);
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            d.types[i] = FieldType::Integer;
            break;
        case QMetaType::Double:
            d.types[i] = FieldType::Float;
            break;
        case QMetaType::Bool:
            d.types[i] = FieldType::Boolean;
            break;
        case QMetaType::QDate:
            d.types[i] = FieldType::Date;
            break;
        case QMetaType::QDateTime:
            d.types[i] = FieldType::DateTime;
            break;
        default: {
            const QString text = v.toString();
            // Text is first tried as a date-time on its first 19 characters in the form yyyy-MM-dd
            // HH:mm:ss. It is tried as a plain yyyy-MM-dd date only when it is exactly 10
            // characters long. Anything else becomes String.
            if (QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
                d.types[i] = FieldType::DateTime;
            else if (text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
                d.types[i] = FieldType::Date;
            else
                d.types[i] = FieldType::String;
        }
        }
    }
}

void ReportGenerator::Run::readRows(ViewData &d)
{
    // Builds the view's statement from its columns, types and criteria. A detail view also hands
    // its master's view, columns, types and criteria to buildViewQuery, which is why masters must
    // be probed first.
    ViewQuery q;
    q.view = d.view;
    q.columns = d.columns;
    q.types = d.types;
    q.criteria = criteriaOf(d.view->name);
    if (!d.view->master.isEmpty()) {
        ViewData &m = data(d.view->master);
        q.master = m.view;
        q.masterColumns = m.columns;
        q.masterTypes = m.types;
        q.masterCriteria = criteriaOf(m.view->name);
    }
    const BoundSql sql = buildViewQuery(q);
    std::unique_ptr<RowCursor> cursor = m_source.query(sql.sql, sql.params, readControl());
    const int n = int(d.columns.size());
    while (cursor->next()) {
        // The check runs before each row is kept, and the count spans every view of the run. With
        // a limit of 1000, the 1001st row read in the run throws.
        if (m_rowsRead == m_options.rowLimit)
            stopRun(d, QStringLiteral("its data view \"%1\" gives more rows than a report may read"),
                QStringLiteral("%1 in all").arg(m_options.rowLimit));
        QVariantList row;
        row.reserve(n);
        // The bytes held count RowHeld for each row plus the size RowReader gives for each value,
        // summed over every view.
        qint64 bytes = RowHeld;
        for (int i = 0; i < n; ++i) {
            row.append(normalizeValue(cursor->take(i), d.types[i]));
            bytes += db::RowReader::valueBytes(row.constLast());
        }
        m_bytesHeld += bytes;
        // Going over the limit throws, with the limit shown in MB: 52428800 bytes reads as "50
        // MB".
        if (m_bytesHeld > m_options.byteLimit)
            stopRun(d, QStringLiteral("its data view \"%1\" gives more data than a report may hold"),
                QStringLiteral("%1 MB in all").arg(QString::number(double(m_options.byteLimit) / (1 << 20), 'g', 4)));
        d.rows.append(std::move(row));
        // Every ReadProgressRows rows, the progress call may cancel. A cancel marks the document
        // and leaves this view partly read.
        if (++m_rowsRead % ReadProgressRows == 0 && !reportProgress(m_rowsRead, 0)) {
            m_doc.cancelled = true;
            return;
        }
    }
    // After reading, a detail view indexes its rows by the text key of its link columns, so
    // detailFor finds the rows of a master row without scanning. Rows keep their read order within
    // a key.
    if (q.master) {
        ViewData &m = data(d.view->master);
        for (const QString &f : d.view->detailFields)
            d.linkColumns.append(d.column(f));
        for (const QString &f : d.view->masterFields)
            d.masterColumns.append(m.column(f));
        for (int r = 0; r < d.rows.size(); ++r) {
            QStringList key;
            for (int c : d.linkColumns)
                key.append(keyText(d.rows[r][c]));
            // The parts are joined with a fixed separator character, the same one that masterKey
            // uses, so the two keys match.
            d.byMasterKey[key.join(QChar(0x1f))].append(r);
        }
    }
}

QString ReportGenerator::Run::masterKey(const ViewData &detail) const
{
    // Builds the key from the master's current row and the master's link columns; it is empty when
    // the master stands on no row.
    const ViewData &m = *m_views.constFind(detail.view->master.toLower());
    if (m.current < 0)
        return QString();
    QStringList key;
    for (int c : detail.masterColumns)
        key.append(keyText(m.rows[m.current][c]));
    return key.join(QChar(0x1f));
}

void ReportGenerator::Run::loadViews()
{
    m_main = m_t.mainView.toLower();
    for (const DataView &v : m_t.dataViews) {
        ViewData d;
        d.view = &v;
        // Every view of the template gets an entry, but only the views marked used are read.
        m_views.insert(v.name.toLower(), d);
    }
    // A view is read when the report prints, totals or restricts it, or a detail view hangs on it.
    const auto use = [this](const QString &view) {
        if (ViewData *d = findData(view))
            d->used = true;
    };
    use(m_t.mainView);
    for (const Band &b : m_t.bands) {
        use(m_t.bandView(b));
        for (const Element &e : b.elements)
            if (!e.dataView.isEmpty())
                use(e.dataView);
    }
    // The masters of a used view are marked up the chain, so the view's rows can be keyed against
    // them. The walk stops at an unknown master or one already marked, which also ends a chain
    // that loops back.
    for (ViewData &d : m_views) {
        if (!d.used)
            continue;
        QString master = d.view->master;
        while (!master.isEmpty()) {
            ViewData *m = findData(master);
            if (!m || m->used)
                break;
            m->used = true;
            master = m->view->master;
        }
    }
    // A restricting criterion on a view that the template lacks fails the run before any statement
    // is sent.
    for (const SearchCriterion &c : m_options.criteria) {
        const QString target = c.dataView.isEmpty() ? m_t.mainView : c.dataView;
        if (!c.restricts())
            continue;
        if (!findData(target))
            throw ReportError(
                QStringLiteral("The report has no data view \"%1\" for the criterion on \"%2\".").arg(target, c.field));
    }

    // Masters before their details.
    QList<ViewData *> order;
    QSet<QString> placed;
    // Each pass places every used view whose master is empty or already placed, until a pass
    // places none. A view whose master never gets placed stays out of the order and is neither
    // probed nor read.
    while (true) {
        bool progressed = false;
        for (ViewData &d : m_views) {
            const QString name = d.view->name.toLower();
            if (!d.used || placed.contains(name))
                continue;
            if (!d.view->master.isEmpty() && !placed.contains(d.view->master.toLower()))
                continue;
            order.append(&d);
            placed.insert(name);
            progressed = true;
        }
        if (!progressed)
            break;
    }
    // The reading deadline starts here, after the ordering, and it covers the probing and the
    // reading of every view.
    m_readDeadline = std::chrono::steady_clock::now() + m_options.dataTimeLimit;
    // A ReadTimeLimit from a step becomes a ReportError naming the view. The limit's count is
    // divided by 1000 for the seconds shown, so 30000 reads as "30 seconds".
    const auto timed = [this](ViewData &d, const std::function<void()> &step) {
        try {
            step();
        } catch (const ReadTimeLimit &) {
            stopRun(d,
                QStringLiteral("reading its data view \"%1\" took longer than a report may take to read its data"),
                QStringLiteral("%1 seconds").arg(QString::number(double(m_options.dataTimeLimit.count()) / 1000.0)));
        }
    };
    // Every view is probed before any is read, so checkFields fails on a missing column before any
    // rows are read.
    for (ViewData *d : order) {
        timed(*d, [&] {
            probe(*d);
            learnTypes(*d, criteriaOf(d->view->name));
        });
    }
    checkFields();
    for (ViewData *d : order) {
        timed(*d, [&] { readRows(*d); });
        // A cancel while reading stops at this view, and run() then returns the document as it
        // stands.
        if (m_doc.cancelled)
            return;
    }
}

// Throws MissingFieldError for the first field the template names that its view does not deliver.
// The checks cover chart point fields against the element's view, chart line fields against the
// band's view, the fields of field, memo and image elements, and the main view's group fields.
// data() throws ReportError for a view the template lacks.
void ReportGenerator::Run::checkFields()
{
    for (const Band &b : m_t.bands) {
        for (const Element &e : b.elements) {
            const QString view = e.dataView.isEmpty() ? m_t.bandView(b) : e.dataView;
            if (e.kind == ElementKind::Chart) {
                ViewData &points = data(view);
                for (const QString &field : { e.xField, e.yField, e.labelField })
                    if (!field.isEmpty() && points.column(field) < 0)
                        throw MissingFieldError(points.view->name, field);
                ViewData &lines = data(m_t.bandView(b));
                for (const QString &field : { e.xLineField, e.yLineField })
                    if (!field.isEmpty() && lines.column(field) < 0)
                        throw MissingFieldError(lines.view->name, field);
                continue;
            }
            // A memo or an image without a field prints its own text or its embedded data and
            // needs no column.
            const bool needsField = e.kind == ElementKind::Field
                || ((e.kind == ElementKind::Memo || e.kind == ElementKind::Image) && !e.field.isEmpty());
            if (!needsField)
                continue;
            ViewData &d = data(view);
            if (d.column(e.field) < 0)
                throw MissingFieldError(d.view->name, e.field);
        }
    }
    if (!m_main.isEmpty()) {
        ViewData &main = data(m_t.mainView);
        for (const Group &g : m_t.groups)
            if (main.column(g.field) < 0)
                throw MissingFieldError(main.view->name, g.field);
    }
}

QVariant ReportGenerator::Run::fieldValue(const QString &view, const QString &field, bool &found)
{
    ViewData *d = findData(view);
    // found tells only whether the view delivers the field. With no current row the value is
    // invalid, but found is still true.
    found = false;
    if (!d || d->columns.isEmpty())
        return {};
    const int c = d->column(field);
    if (c < 0)
        return {};
    found = true;
    if (d->current < 0 || d->current >= d->rows.size())
        return {};
    return d->rows[d->current][c];
}

const FieldBinding &ReportGenerator::Run::binding(int b, int e)
{
    // Worked out on first use and kept for the rest of the run under the key band << 32 | element.
    const qint64 key = (qint64(b) << 32) | e;
    auto it = m_bindings.constFind(key);
    if (it != m_bindings.constEnd())
        return *it;
    const Element &el = m_t.bands[b].elements[e];
    FieldBinding f;
    f.data = findData(el.dataView.isEmpty() ? m_t.bandView(m_t.bands[b]) : el.dataView);
    f.column = f.data ? f.data->column(el.field) : -1;
    return *m_bindings.insert(key, f);
}

QVariant ReportGenerator::Run::boundValue(const FieldBinding &f) const
{
    // Expects found() to be true, and answers an invalid value when the view stands on no row.
    const ViewData &d = *f.data;
    if (d.current < 0 || d.current >= d.rows.size())
        return {};
    return d.rows[d.current][f.column];
}

// ------------------------------------------------------------------------------------ script

void ReportGenerator::Run::prepareScript()
{
    m_script = std::make_unique<ScriptHost>(m_options.functions);
    m_script->setReportName(m_t.name);
    m_script->setTimeLimit(m_options.scriptTimeLimit);
    if (m_options.progress)
        m_script->setBusyCheck([this] { return m_options.progress(m_progressDone, m_progressTotal); });
    m_script->setRunDate(m_runDate);
    m_script->setPageCount(m_knownPageCount);
    m_script->setFieldReader(
        [this](const QString &view, const QString &field, bool &found) { return fieldValue(view, field, found); });
    m_script->setCurrentView(m_t.mainView);
    // Each expression element is compiled once, keyed by band << 32 | element, and named in errors
    // by its element name in quotes.
    for (int b = 0; b < m_t.bands.size(); ++b) {
        const QList<Element> &elements = m_t.bands[b].elements;
        for (int e = 0; e < elements.size(); ++e) {
            if (elements[e].kind != ElementKind::Expression)
                continue;
            const QString where = QStringLiteral("\"%1\"").arg(elements[e].name);
            m_expressions.insert((qint64(b) << 32) | e, m_script->compile(elements[e].expression, where));
        }
    }
    // The template's script runs after the field reader, the run date and the compiled expressions
    // are set, and before any page is laid out.
    m_script->runScript(m_t.script);
}

// ------------------------------------------------------------------------------------ totals

void ReportGenerator::Run::prepareAggregates()
{
    for (int b = 0; b < m_t.bands.size(); ++b) {
        const Band &band = m_t.bands[b];
        for (int e = 0; e < band.elements.size(); ++e) {
            const Element &el = band.elements[e];
            // Only Field and Expression elements get a slot. A memo with an aggregate gets none,
            // so elementText prints an empty text for it.
            if (el.aggregate == Aggregate::None
                || (el.kind != ElementKind::Field && el.kind != ElementKind::Expression))
                continue;
            AggregateSlot slot;
            slot.band = b;
            slot.element = e;
            slot.view = (el.dataView.isEmpty() ? m_t.bandView(band) : el.dataView).toLower();
            // prepareAggregates runs after prepareScript, so the compiled handle already exists
            // here.
            slot.expression = m_expressions.value((qint64(b) << 32) | e, -1);
            // Group header and footer totals reset at their group's break, page header and footer
            // totals at each new page, and all other totals run over the whole report.
            switch (band.kind) {
            case BandKind::GroupFooter:
            case BandKind::GroupHeader:
                slot.scope = ResetScope::Group;
                slot.group = band.group;
                break;
            case BandKind::PageFooter:
            case BandKind::PageHeader:
                slot.scope = ResetScope::Page;
                break;
            default:
                slot.scope = ResetScope::Never;
                break;
            }
            if (ViewData *d = findData(slot.view))
                d->used = true;
            m_slots.append(slot);
        }
    }
}

void ReportGenerator::Run::accumulate(const QString &lowerView)
{
    // Adds the current row to each slot of that view. The value is the expression evaluated with
    // this view as the current view, or the bound field's value. A field the view lacks adds an
    // invalid value, which only Count takes.
    for (AggregateSlot &slot : m_slots) {
        if (slot.view != lowerView)
            continue;
        QVariant value;
        if (slot.expression >= 0) {
            m_script->setCurrentView(m_views.constFind(lowerView)->view->name);
            value = m_script->evaluate(slot.expression);
        } else {
            const FieldBinding &f = binding(slot.band, slot.element);
            value = f.found() ? boundValue(f) : QVariant();
        }
        slot.acc.add(value);
    }
}

void ReportGenerator::Run::resetAggregates(ResetScope scope, int group)
{
    // A break at group g resets the slots of g and of every deeper group (higher index), so a
    // break at group 0 resets the totals of every group.
    for (AggregateSlot &slot : m_slots)
        if (slot.scope == scope && (scope != ResetScope::Group || slot.group >= group))
            slot.acc.reset();
}

AggregateSlot *ReportGenerator::Run::slotFor(int band, int element)
{
    for (AggregateSlot &slot : m_slots)
        if (slot.band == band && slot.element == element)
            return &slot;
    return nullptr;
}

// ------------------------------------------------------------------------------------ layout

void ReportGenerator::Run::startPage()
{
    // Opens a page: it sets the script's page number and restarts page totals. It then keeps the
    // page footer's height free at the bottom, places the title on the first page only, and places
    // the page header.
    m_doc.pages.append(Page());
    ++m_pageNumber;
    m_script->setPage(m_pageNumber);
    const QRectF area = m_t.page.printableRect();
    m_y = area.top();
    m_bodyBottom = area.bottom();
    m_bodyStarted = false;
    resetAggregates(ResetScope::Page);
    const int footer = m_t.findBand(BandKind::PageFooter);
    // The footer's measured height is taken off the body, so bands stop above it.
    if (footer >= 0 && m_t.bands[footer].visible)
        m_bodyBottom -= measureBand(footer);
    if (m_pageNumber == 1) {
        const int title = m_t.findBand(BandKind::Title);
        if (title >= 0 && m_t.bands[title].visible) {
            const double h = measureBand(title);
            emitBand(title, m_y, h);
            m_y += h;
        }
    }
    const int header = m_t.findBand(BandKind::PageHeader);
    if (header >= 0 && m_t.bands[header].visible) {
        const double h = measureBand(header);
        emitBand(header, m_y, h);
        m_y += h;
    }
}

void ReportGenerator::Run::endPage()
{
    // The footer is placed flush with the bottom of the printable area, whatever space the body
    // left.
    const int footer = m_t.findBand(BandKind::PageFooter);
    if (footer >= 0 && m_t.bands[footer].visible) {
        const double h = measureBand(footer);
        emitBand(footer, m_t.page.printableRect().bottom() - h, h);
    }
}

// A band's height is its design height, grown for each visible stretching element to the element's
// top plus the height its wrapped text needs. A band of height 5 with an element at top 2, of
// height 3, needing 8 grows to 2 + 8 = 10.
double ReportGenerator::Run::measureBand(int b)
{
    const Band &band = m_t.bands[b];
    double height = band.height;
    for (int e = 0; e < band.elements.size(); ++e) {
        const Element &el = band.elements[e];
        if (!el.visible || !el.stretch)
            continue;
        // elementText runs here and again when the band is placed, so a stretching expression is
        // evaluated twice for each placement.
        const QString text = elementText(b, e, el);
        const QString key = el.font.family + QLatin1Char('/') + QString::number(el.font.pointSize) + QLatin1Char('/')
            + QString::number(el.font.bold) + QString::number(el.font.italic);
        auto font = m_fonts.find(key);
        if (font == m_fonts.end())
            font = m_fonts.insert(key, layoutFont(el.font));
        const QFontMetricsF metrics(*font);
        const int flags = Qt::TextWordWrap;
        const QRectF bounds = metrics.boundingRect(
            QRectF(0, 0, el.rect.width() * LayoutUnitsPerMm, std::numeric_limits<int>::max() / 4.0), flags, text);
        const double needed = bounds.height() / LayoutUnitsPerMm;
        height = qMax(height, el.rect.top() + qMax(el.rect.height(), needed));
    }
    return height;
}

QString ReportGenerator::Run::elementText(int b, int e, const Element &el)
{
    const Band &band = m_t.bands[b];
    const QString view = el.dataView.isEmpty() ? m_t.bandView(band) : el.dataView;
    switch (el.kind) {
    case ElementKind::Label:
        return el.text;
    case ElementKind::Memo:
        if (el.field.isEmpty())
            return el.text;
        // A memo with a field reads it in the same way as a field element.
        [[fallthrough]];
    case ElementKind::Field: {
        // An aggregated element prints its slot's total in the element's format; without a slot
        // the text is empty.
        if (el.aggregate != Aggregate::None) {
            const AggregateSlot *slot = slotFor(b, e);
            return slot ? formatValue(slot->acc.value(el.aggregate), el.format) : QString();
        }
        const FieldBinding &f = binding(b, e);
        if (!f.found())
            throw MissingFieldError(view, el.field);
        // Formatting gets the column's type, so a value prints as what the view declared or
        // learnTypes found.
        return formatValue(boundValue(f), el.format, f.data->types[f.column]);
    }
    case ElementKind::Expression: {
        if (el.aggregate != Aggregate::None) {
            const AggregateSlot *slot = slotFor(b, e);
            return slot ? formatValue(slot->acc.value(el.aggregate), el.format) : QString();
        }
        // The expression sees the element's view as its current view.
        m_script->setCurrentView(view);
        return formatValue(m_script->evaluate(m_expressions.value((qint64(b) << 32) | e)), el.format);
    }
    case ElementKind::SystemVariable:
        switch (el.variable) {
        case SystemVariableKind::Date:
            return el.format.isEmpty() ? QLocale().toString(m_runDate.date(), QLocale::ShortFormat)
                                       : QLocale().toString(m_runDate, el.format);
        case SystemVariableKind::Time:
            return el.format.isEmpty() ? QLocale().toString(m_runDate.time(), QLocale::ShortFormat)
                                       : QLocale().toString(m_runDate, el.format);
        case SystemVariableKind::DateTime:
            return el.format.isEmpty() ? QLocale().toString(m_runDate, QLocale::ShortFormat)
                                       : QLocale().toString(m_runDate, el.format);
        default:
            // Page variables use the known page count, or the current page when that is larger. On
            // page 3 of a first pass, which knows the count 0, PageNOfM gives "Page 3 of 3" for
            // now. PageCount and PageNOfM texts are rewritten at the end of the run.
            return pageText(el.variable, el.format, m_pageNumber, qMax(m_knownPageCount, m_pageNumber));
        }
    default:
        return {};
    }
}

void ReportGenerator::Run::emitBand(int b, double top, double height)
{
    // Turns each visible element into a display item at its design rect, shifted to the printable
    // left edge and the band's top. Charts add their own items, and an image that does not decode
    // adds no item.
    const Band &band = m_t.bands[b];
    Page &page = m_doc.pages.last();
    const double left = m_t.page.printableRect().left();
    for (int e = 0; e < band.elements.size(); ++e) {
        const Element &el = band.elements[e];
        if (!el.visible)
            continue;
        DisplayItem item;
        item.rect = el.rect.translated(left, top);
        item.color = el.color;
        item.fillColor = el.fillColor;
        item.lineWidth = el.lineWidth;
        switch (el.kind) {
        case ElementKind::Line:
            item.type = DisplayItem::Type::Line;
            break;
        case ElementKind::Rectangle:
            item.type = DisplayItem::Type::Rectangle;
            break;
        case ElementKind::Chart:
            emitChart(b, el, item.rect);
            continue;
        case ElementKind::Image: {
            item.type = DisplayItem::Type::Image;
            item.keepAspect = el.keepAspect;
            if (!el.field.isEmpty()) {
                bool found = false;
                const QString view = el.dataView.isEmpty() ? m_t.bandView(band) : el.dataView;
                // A field image is decoded from the current row's bytes on each placement, while
                // an embedded image is decoded once and cached.
                item.image = QImage::fromData(fieldValue(view, el.field, found).toByteArray());
            } else {
                const qint64 key = (qint64(b) << 32) | e;
                if (!m_images.contains(key))
                    m_images.insert(key, QImage::fromData(el.imageData));
                item.image = m_images.value(key);
            }
            if (item.image.isNull())
                continue;
            break;
        }
        default: {
            item.type = DisplayItem::Type::Text;
            item.text = elementText(b, e, el);
            item.font = el.font;
            item.alignment = el.alignment;
            item.wordWrap = el.wordWrap || el.stretch || el.kind == ElementKind::Memo;
            // Stretching text fills the band's measured height below the element's top.
            if (el.stretch)
                item.rect.setHeight(qMax(el.rect.height(), height - el.rect.top()));
            // PageCount and PageNOfM items are remembered by page and by item index. The index is
            // the item's position once it is appended below, so run() can rewrite the text when
            // the page count is known.
            if (el.kind == ElementKind::SystemVariable
                && (el.variable == SystemVariableKind::PageCount || el.variable == SystemVariableKind::PageNOfM))
                m_deferred.append(
                    { int(m_doc.pages.size()) - 1, int(page.items.size()), el.variable, el.format, m_pageNumber });
            break;
        }
        }
        page.items.append(item);
    }
}

namespace {

// A value counts as a number only when it converts and is finite; null, non-numeric text, NaN and
// infinities are left out.
std::optional<double> numberOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

void ReportGenerator::Run::emitChart(int b, const Element &el, const QRectF &area)
{
    // Points come from every row of the chart's view, not only from the rows of the current master
    // row. The reference lines read the band's view at its current row.
    const QString pointView = el.dataView.isEmpty() ? m_t.bandView(m_t.bands[b]) : el.dataView;
    const ViewData &d = data(pointView);
    const int xc = d.column(el.xField);
    const int yc = d.column(el.yField);
    const int lc = el.labelField.isEmpty() ? -1 : d.column(el.labelField);
    QList<ChartPoint> points;
    for (const QVariantList &row : d.rows) {
        const std::optional<double> x = numberOf(row[xc]);
        const std::optional<double> y = numberOf(row[yc]);
        if (!x || !y)
            continue;
        points.append({ *x, *y, lc >= 0 ? row[lc].toString() : QString() });
    }
    // A line whose field is not named or holds no number is not drawn (NaN).
    const QString lineView = m_t.bandView(m_t.bands[b]);
    const auto lineAt = [&](const QString &field) {
        bool found = false;
        const std::optional<double> value
            = field.isEmpty() ? std::nullopt : numberOf(fieldValue(lineView, field, found));
        return value.value_or(std::numeric_limits<double>::quiet_NaN());
    };
    const double xLine = lineAt(el.xLineField);
    const double yLine = lineAt(el.yLineField);
    drawScatterChart(m_doc.pages.last().items, el, area, points, xLine, yLine);
}

void ReportGenerator::Run::placeBand(int b)
{
    const Band &band = m_t.bands[b];
    if (!band.visible)
        return;
    const double h = measureBand(b);
    // A band that does not fit below m_y ends the page and starts a new one, unless nothing is on
    // the body yet, in which case an oversized band stays on the current page. The 1e-6 lets a
    // band that fits exactly stay where it is.
    if (m_y + h > m_bodyBottom + 1e-6 && m_bodyStarted) {
        endPage();
        startPage();
    }
    emitBand(b, m_y, h);
    m_y += h;
    m_bodyStarted = true;
}

QVariant ReportGenerator::Run::groupValue(int group, int row) const
{
    // The group's column value in the given main row; run() fills m_groupColumns before the first
    // row.
    const ViewData &main = *m_views.constFind(m_main);
    return main.rows[row][m_groupColumns[group]];
}

void ReportGenerator::Run::groupHeaders(int from)
{
    // From group `from` inward, each group resets its totals, starts a new page when it asks for
    // one and the body has begun, and then places its header bands in template order.
    for (int g = from; g < m_t.groups.size(); ++g) {
        resetAggregates(ResetScope::Group, g);
        if (m_t.groups[g].newPage && m_bodyStarted) {
            endPage();
            startPage();
        }
        for (int b = 0; b < m_t.bands.size(); ++b)
            if (m_t.bands[b].kind == BandKind::GroupHeader && m_t.bands[b].group == g)
                placeBand(b);
    }
}

void ReportGenerator::Run::groupFooters(int downTo)
{
    // Footers print innermost first, down to group downTo, so a break at group 0 with three groups
    // closes groups 2, 1 and 0 in that order.
    for (int g = int(m_t.groups.size()) - 1; g >= downTo; --g)
        for (int b = 0; b < m_t.bands.size(); ++b)
            if (m_t.bands[b].kind == BandKind::GroupFooter && m_t.bands[b].group == g)
                placeBand(b);
}

void ReportGenerator::Run::detailFor(int row)
{
    // The detail bands in print order, run by run of the same view: the main view's bands
    // print once, a detail view's bands once for each of its rows of this main row.
    if (!m_detailRunsMade) {
        for (int b = 0; b < m_t.bands.size(); ++b) {
            if (m_t.bands[b].kind != BandKind::Detail)
                continue;
            const QString view = m_t.bandView(m_t.bands[b]).toLower();
            // Neighbouring detail bands of the same view form one run, and a view that appears
            // again after another view starts a new run.
            if (m_detailRuns.isEmpty() || m_detailRuns.last().first != view)
                m_detailRuns.append({ view, {} });
            m_detailRuns.last().second.append(b);
        }
        // Detail views that only feed totals are read through as well.
        QSet<QString> seen;
        for (const auto &r : std::as_const(m_detailRuns))
            seen.insert(r.first);
        // Views named only by aggregates get a run with no bands, so their rows are still walked
        // and totalled.
        for (const AggregateSlot &slot : std::as_const(m_slots))
            if (!seen.contains(slot.view) && slot.view != m_main) {
                m_detailRuns.append({ slot.view, {} });
                seen.insert(slot.view);
            }
        m_detailRunsMade = true;
    }
    const QList<QPair<QString, QList<int>>> &runs = m_detailRuns;

    Q_UNUSED(row);
    // The main row is totalled once per call, before any band is placed, so a detail band's total
    // includes the current row.
    if (!m_main.isEmpty())
        accumulate(m_main);
    for (const auto &[view, bands] : runs) {
        // Without a main view, every run prints its bands once, with its view standing on no row.
        if (view == m_main || m_main.isEmpty()) {
            for (int b : bands)
                placeBand(b);
            continue;
        }
        ViewData &d = m_views[view];
        // Only direct details of the main view are walked, so a detail of a detail prints nothing
        // here.
        if (d.view->master.toLower() != m_main)
            continue;
        // The key of the main view's current row picks this view's rows; an empty list places none
        // of its bands.
        const QList<int> rows = d.byMasterKey.value(masterKey(d));
        for (int r : rows) {
            d.current = r;
            accumulate(view);
            for (int b : bands)
                placeBand(b);
        }
        // Reset so that reads after the loop see no row of this view.
        d.current = -1;
    }
}

bool ReportGenerator::Run::reportProgress(qint64 done, qint64 total)
{
    // The values told are kept for the script's busy check. Without a progress call the run always
    // goes on.
    m_progressDone = done;
    m_progressTotal = total;
    return !m_options.progress || m_options.progress(done, total);
}

Document ReportGenerator::Run::run()
{
    m_doc.page = m_t.page;
    m_doc.title = m_t.page.documentName.isEmpty() ? m_t.name : m_t.page.documentName;
    loadViews();
    if (m_doc.cancelled)
        return m_doc;
    prepareScript();
    prepareAggregates();

    // With no main view, the run counts as one unit of progress and prints the detail bands once.
    // A main view with no rows ends with noData, plus one blank page when the options ask for it.
    const qint64 total = m_main.isEmpty() ? 1 : m_views[m_main].rows.size();
    if (!m_main.isEmpty() && total == 0) {
        m_doc.noData = true;
        if (m_options.blankPageWhenNoData)
            m_doc.pages.append(Page());
        return m_doc;
    }

    startPage();
    if (m_main.isEmpty()) {
        detailFor(0);
    } else {
        ViewData &main = m_views[m_main];
        for (const Group &g : m_t.groups)
            m_groupColumns.append(main.column(g.field));
        for (int r = 0; r < main.rows.size(); ++r) {
            // breakAt is the outermost group whose value differs from the previous row, or -1 when
            // none does; the first row opens every group.
            int breakAt = r == 0 ? 0 : -1;
            if (r > 0) {
                for (int g = 0; g < m_t.groups.size(); ++g) {
                    // Any result but Equivalent counts as a break, so values that
                    // QVariant::compare cannot order also break the group.
                    if (QVariant::compare(groupValue(g, r), groupValue(g, r - 1)) != QPartialOrdering::Equivalent) {
                        breakAt = g;
                        break;
                    }
                }
            }
            if (breakAt >= 0 && r > 0)
                groupFooters(breakAt); // with the previous row still current
            // The row becomes current only after the old groups' footers, so footers show the last
            // row of their group and headers the first row of the new one.
            main.current = r;
            if (breakAt >= 0)
                groupHeaders(breakAt);
            detailFor(r);
            // Progress is told every 50 rows and after the last row. A cancel stops after the
            // current row, so the open groups get no footers and the summary is not placed.
            if ((r % 50 == 49 || r + 1 == main.rows.size()) && !reportProgress(r + 1, total)) {
                m_doc.cancelled = true;
                break;
            }
        }
        if (!m_doc.cancelled)
            groupFooters(0);
    }
    if (!m_doc.cancelled) {
        const int summary = m_t.findBand(BandKind::Summary);
        if (summary >= 0)
            placeBand(summary);
    }
    // The last page gets its footer whether the run was cancelled or not.
    endPage();

    const int pages = int(m_doc.pages.size());
    // Deferred page texts are rewritten with the final page count, each one keeping the page
    // number it was placed on.
    for (const Deferred &d : m_deferred)
        m_doc.pages[d.page].items[d.item].text = pageText(d.kind, d.format, d.pageNumber, pages);
    return m_doc;
}

} // namespace report
