/*
 * Finds a server's root folder, reads and writes its INI configuration there, derives the file or
 * database name of each server database, and checks folder names and host addresses that people
 * type. ServerConfig::load reads what save wrote, falling back to the struct's own defaults for
 * each missing key; sqliteFile and pgDatabase turn a registry folder into a SQLite file path or a
 * PostgreSQL database name. normalizeServerFolder, serverFolderBelow and isServerRootFile together
 * keep a typed folder relative, inside the root and clear of the root's own files. isLocalAddress
 * decides whether an address names this computer, using an address source that can be replaced.
 */
#include "platform/db/ServerRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSettings>
#include <QStandardPaths>

namespace db {

namespace {
const char *const ConfigurationFile = "quaymind.ini";
// The control database and each server database share one file name: the control file lies in the
// root itself, a server database's file inside its folder.
const char *const ControlFile = "quaymind.sqlite";
const char *const DatabaseFile = "quaymind.sqlite";
} // namespace

QString ServerConfig::defaultRoot()
{
    // A non-empty environment variable wins over the per-user generic data location; cleanPath
    // drops trailing slashes and resolves "." and "..".
    const QString env = qEnvironmentVariable("TALVENMARK_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Talvenmark/Server"));
}

QString ServerConfig::iniPath(const QString &root)
{
    return QDir(root).filePath(QLatin1String(ConfigurationFile));
}

bool ServerConfig::exists(const QString &root)
{
    return QFileInfo::exists(iniPath(root));
}

ServerConfig ServerConfig::load(const QString &root)
{
    const QString path = iniPath(root);
    // The root is named per environment (TALVENMARK_ROOT): a program started without it looks in
    // the default root, where making a new server would only add a second one.
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("No database server is set up in %1 (%2 is missing). If the server was set up "
                                     "in another folder, start the programs with the environment variable "
                                     "TALVENMARK_ROOT set to that folder; to set up a new server in %1, run "
                                     "\"quaymind init\".")
                          .arg(QDir::toNativeSeparators(root), QLatin1String(ConfigurationFile)));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw DbError(
            QStringLiteral("The server configuration %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
    ServerConfig config;
    config.root = QDir::cleanPath(root);
    // Lowercased, so "PostgreSQL" in the file is accepted; a missing key means SQLite.
    const QString engine = ini.value(QStringLiteral("Server/Engine"), QStringLiteral("sqlite")).toString().toLower();
    if (engine == QLatin1String("postgresql"))
        config.engine = Engine::Postgres;
    else if (engine == QLatin1String("sqlite"))
        config.engine = Engine::Sqlite;
    else
        throw DbError(QStringLiteral("The server configuration %1 names an unknown engine \"%2\".")
                          .arg(QDir::toNativeSeparators(path), engine));
    // Each missing key keeps the default the fresh ServerConfig holds; a value that is not a
    // number reads as 0 through toInt().
    config.mainPort = ini.value(QStringLiteral("Server/MainPort"), config.mainPort).toInt();
    config.adminPort = ini.value(QStringLiteral("Server/AdminPort"), config.adminPort).toInt();
    config.pgHost = ini.value(QStringLiteral("PostgreSQL/Host"), config.pgHost).toString();
    config.pgPort = ini.value(QStringLiteral("PostgreSQL/Port"), config.pgPort).toInt();
    config.pgAdminUser = ini.value(QStringLiteral("PostgreSQL/AdminUser"), config.pgAdminUser).toString();
    config.pgControlDatabase
        = ini.value(QStringLiteral("PostgreSQL/ControlDatabase"), config.pgControlDatabase).toString();
    return config;
}

void ServerConfig::save() const
{
    // mkpath makes the root and any missing parents, and succeeds when the root already exists.
    QDir().mkpath(root);
    QSettings ini(iniPath(root), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Server/Engine"),
        engine == Engine::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    ini.setValue(QStringLiteral("Server/MainPort"), mainPort);
    ini.setValue(QStringLiteral("Server/AdminPort"), adminPort);
    if (engine == Engine::Postgres) {
        ini.setValue(QStringLiteral("PostgreSQL/Host"), pgHost);
        ini.setValue(QStringLiteral("PostgreSQL/Port"), pgPort);
        ini.setValue(QStringLiteral("PostgreSQL/AdminUser"), pgAdminUser);
        ini.setValue(QStringLiteral("PostgreSQL/ControlDatabase"), pgControlDatabase);
    } else {
        // A SQLite server keeps no PostgreSQL group, so keys left from an earlier PostgreSQL setup
        // are dropped.
        ini.remove(QStringLiteral("PostgreSQL"));
    }
    // Writing now makes status() report a failed write here, where it can be thrown, rather than
    // when the QSettings is destroyed.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw DbError(QStringLiteral("The server configuration %1 cannot be written.")
                          .arg(QDir::toNativeSeparators(iniPath(root))));
}

QString ServerConfig::sqliteFile(const QString &folder) const
{
    // For root "/srv/s" and folder "Data" this is "/srv/s/Data/" followed by the database file
    // name.
    return QDir(root).filePath(folder + QLatin1Char('/') + QLatin1String(DatabaseFile));
}

QString ServerConfig::pgDatabase(const QString &folder) const
{
    // The control database's name, a space and the folder: control "ctl" and folder "Data" give
    // "ctl Data"; a folder with slashes keeps them.
    return pgControlDatabase + QLatin1Char(' ') + folder;
}

QString ServerConfig::controlSqliteFile() const
{
    return QDir(root).filePath(QLatin1String(ControlFile));
}

// An empty answer means the folder is refused, or names the root itself. For "Data\.\Sub" the
// backslashes become slashes, the "." part is dropped, and "Data/Sub" comes back; "/abs", "d:x"
// (any colon) and "a/../b" are refused. The programs' fixed root prefix is removed before the
// colon check, so a path written below it still passes.
QString normalizeServerFolder(const QString &folder)
{
    QString text = folder.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The programs name the root "c:\Talvenmark"; a folder typed below it means the same here.
    static const QString productRoot = QStringLiteral("c:/talvenmark");
    if (text.toLower() == productRoot)
        return {};
    if (text.toLower().startsWith(productRoot + QLatin1Char('/')))
        text = text.mid(productRoot.size() + 1);
    if (text.startsWith(QLatin1Char('/')))
        return {};
    for (const QChar c : text)
        if (c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return {};
    QStringList parts;
    for (const QString &part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (trimmed == QLatin1String(".") || trimmed.isEmpty())
            continue;
        if (trimmed == QLatin1String(".."))
            return {};
        parts << trimmed;
    }
    return parts.join(QLatin1Char('/'));
}

QString serverFolderBelow(const QString &root, const QString &folder)
{
    const QString normalized = normalizeServerFolder(folder);
    if (normalized.isEmpty())
        return {};
    // Checks again against the real root: the joined absolute path must lie strictly below it, so
    // the root itself is refused; the answer is the relative folder, not the absolute path.
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    const QString joined = QDir::cleanPath(QFileInfo(QDir(base).filePath(normalized)).absoluteFilePath());
    // cleanPath leaves a trailing slash only on a filesystem root such as "/", so the slash is
    // added once.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!joined.startsWith(prefix) || joined.size() == prefix.size())
        return {};
    return normalized;
}

// Letter case is folded, and a '/' must follow the shorter name: "Data" overlaps "data/Sub" but
// not "Database". Both folders are expected normalized.
bool serverFoldersOverlap(const QString &a, const QString &b)
{
    const QString x = a.toCaseFolded();
    const QString y = b.toCaseFolded();
    return x == y || x.startsWith(y + QLatin1Char('/')) || y.startsWith(x + QLatin1Char('/'));
}

bool isServerRootFile(const QString &folder)
{
    // Only the first part of the folder counts, so "<control file>-wal/x" is refused as well.
    const QString first = normalizeServerFolder(folder).section(QLatin1Char('/'), 0, 0).toCaseFolded();
    const QString control = QString::fromLatin1(ControlFile).toCaseFolded();
    const QString configuration = QString::fromLatin1(ConfigurationFile).toCaseFolded();
    // SQLite names every file it keeps for a database after it: "<file>-journal", "-wal",
    // "-shm", "-mj<random>".
    return first == control || first.startsWith(control + QLatin1Char('-')) || first == configuration
        || first == configuration + QStringLiteral(".lock");
}

QString localComputerName()
{
    return QHostInfo::localHostName();
}

namespace {

std::function<QList<QHostAddress>()> &localAddressSource()
{
    // Empty until setLocalAddressSource sets it; while set, it replaces the listing of the network
    // interfaces.
    static std::function<QList<QHostAddress>()> source;
    return source;
}

// An IPv4 address written as IPv6 ("::ffff:192.0.2.1") is the IPv4 address.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool isIpv4 = false;
    // isIpv4 is set for a plain IPv4 address and for one mapped into IPv6.
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : address;
}

} // namespace

QList<QHostAddress> localAddresses()
{
    if (const auto &source = localAddressSource())
        return source();
    return QNetworkInterface::allAddresses();
}

void setLocalAddressSource(std::function<QList<QHostAddress>()> source)
{
    localAddressSource() = std::move(source);
}

bool isLocalAddress(const QString &address)
{
    const QString text = address.trimmed();
    if (text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Text starting "127." counts as local without being parsed as an address.
    if (text.startsWith(QLatin1String("127.")))
        return true;
    const QHostAddress host(text);
    if (!host.isNull()) {
        if (host.isLoopback())
            return true;
        const QHostAddress wanted = plainAddress(host);
        for (const QHostAddress &own : localAddresses())
            if (plainAddress(own).isEqual(wanted))
                return true;
        return false;
    }
    // Text that is not an address is compared, ignoring case, with this computer's host name only;
    // no name lookup is made.
    const QString name = localComputerName();
    return !name.isEmpty() && text.compare(name, Qt::CaseInsensitive) == 0;
}

QString applicationUser(const QString &appCode)
{
    // Code "AB" gives "AB User".
    return appCode + QStringLiteral(" User");
}

} // namespace db
