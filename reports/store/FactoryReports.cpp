/*
 * Reads the reports bundled in the program's resources and installs them into the report store. A
 * JSON manifest in the resources lists each report's file, folder, category and program option.
 * factoryReports loads each listed file and parses it as a template. installFactoryReports then
 * puts each report into its folder inside one transaction and answers which report number each
 * program option should name.
 */
#include "reports/store/FactoryReports.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/TemplateFormat.h"
#include "reports/store/ReportStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The resources of a static library are registered by name, outside any namespace.
static void initFactoryResources()
{
    // The factory resources are registered here, before the first read, so that the ":/factory/"
    // paths below can be opened.
    Q_INIT_RESOURCE(factory);
}

namespace {

QByteArray resource(const QString &name)
{
    // Every file is looked up under the ":/factory/" prefix. A missing file throws rather than
    // yielding an empty template.
    QFile file(QStringLiteral(":/factory/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw report::ReportError(QStringLiteral("The factory report \"%1\" is missing from the program.").arg(name));
    return file.readAll();
}

} // namespace

QList<FactoryReport> factoryReports()
{
    initFactoryResources();
    // A manifest that is not a JSON object reads as an empty object, and an absent "reports" array
    // reads as an empty array, so both give an empty list.
    const QJsonObject manifest = QJsonDocument::fromJson(resource(QStringLiteral("factory-reports.json"))).object();
    QList<FactoryReport> list;
    for (const QJsonValue &v : manifest.value(QStringLiteral("reports")).toArray()) {
        const QJsonObject o = v.toObject();
        FactoryReport r;
        r.file = o.value(QStringLiteral("file")).toString();
        r.folder = o.value(QStringLiteral("folder")).toString();
        r.category = o.value(QStringLiteral("category")).toString();
        r.programOption = o.value(QStringLiteral("programOption")).toString();
        r.text = resource(r.file);
        r.reportTemplate = report::readTemplate(r.text);
        list.append(r);
    }
    return list;
}

QMap<QString, int> installFactoryReports(const db::Database &systemDatabase, const QDateTime &now)
{
    const QList<FactoryReport> reports = factoryReports();
    QMap<QString, int> options;
    db::Transaction transaction(systemDatabase);
    ReportStore store(systemDatabase);
    for (const FactoryReport &r : reports) {
        const int folder = store.findOrCreateFolder(r.folder, now);
        const QString name = r.reportTemplate.name;
        int number = 0;
        const std::optional<int> existing = store.findByName(name, folder);
        // A report of that name in the folder is reused only when it is marked as a factory
        // report, so running the install again adds nothing for reports already installed.
        if (existing && store.find(*existing)->isFactoryReport()) {
            number = *existing;
        } else {
            ReportRecord record;
            record.FolderNumber = folder;
            // A user's report of the same name keeps it; the factory report takes the next free one.
            record.Name = store.makeUniqueName(name, folder);
            record.Template = r.text;
            record.Size = int(r.text.size());
            record.Author = QStringLiteral("Talvenmark");
            record.Version = QStringLiteral("1");
            record.Category = r.category;
            record.Description = r.reportTemplate.description.left(250);
            record.FactoryReport = 1;
            record.DateCreated = record.DateModified = now;
            number = store.insert(record);
        }
        // QMap::insert replaces an existing key, so when two reports name the same option, the
        // later one in the manifest wins.
        if (!r.programOption.isEmpty())
            options.insert(r.programOption, number);
    }
    // Nothing is committed until every report is in; a throw before this line leaves the
    // transaction uncommitted.
    transaction.commit();
    return options;
}
