#include "ModuleLoader.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QList>
#include <QObject>

namespace {

typedef const char* (*VerificationDataFunction)();
typedef QObject* (*InstanceFunction)();

const char kVerificationEntry[] = "qt_plugin_query_verification_data";
const char kInstanceEntry[] = "qt_plugin_instance";
const char kPattern[] = "QT_PLUGIN_VERIFICATION_DATA";

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The key=value lines of a verification text; a later line with the same key wins.
QHash<QString, QString> parseVerificationText(const char* text)
{
    QHash<QString, QString> fields;
    const QList<QByteArray> lines = QByteArray(text).split('\n');
    for (const QByteArray& rawLine : lines) {
        const QByteArray line = rawLine.trimmed();
        const int separator = line.indexOf('=');
        if (separator <= 0)
            continue;
        fields.insert(QString::fromLatin1(line.left(separator)),
                      QString::fromLatin1(line.mid(separator + 1)));
    }
    return fields;
}

// Major and minor of "major.minor[.patch]"; false when the text is not such a version.
bool parseVersion(const QString& text, int* major, int* minor)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok = true;
    for (const QString& part : parts) {
        part.toUInt(&ok);
        if (!ok || part.isEmpty())
            return false;
    }
    *major = parts.at(0).toInt();
    *minor = parts.at(1).toInt();
    return true;
}

QString mismatch(const QString& field, const QString& module, const QString& host)
{
    return QStringLiteral("%1 mismatch: module '%2', host '%3'").arg(field, module, host);
}

QString missing(const QString& field, const QString& host)
{
    return QStringLiteral("%1 missing: module has no %1 line, host '%2'").arg(field, host);
}

// Empty when a module with this verification text may be loaded by the host, else the reason.
QString verify(const QHash<QString, QString>& fields, const HostQtBuild& host)
{
    if (fields.value(QStringLiteral("pattern")) != QLatin1String(kPattern)) {
        if (!fields.contains(QStringLiteral("pattern")))
            return missing(QStringLiteral("pattern"), QLatin1String(kPattern));
        return mismatch(QStringLiteral("pattern"), fields.value(QStringLiteral("pattern")),
                        QLatin1String(kPattern));
    }

    if (!fields.contains(QStringLiteral("version")))
        return missing(QStringLiteral("version"), host.version);
    const QString version = fields.value(QStringLiteral("version"));
    int moduleMajor = 0, moduleMinor = 0, hostMajor = 0, hostMinor = 0;
    if (!parseVersion(version, &moduleMajor, &moduleMinor)
        || !parseVersion(host.version, &hostMajor, &hostMinor)
        || moduleMajor != hostMajor || moduleMinor > hostMinor)
        return mismatch(QStringLiteral("version"), version, host.version);

    if (!fields.contains(QStringLiteral("debug")))
        return missing(QStringLiteral("debug"), boolText(host.debug));
    const QString debug = fields.value(QStringLiteral("debug"));
    if (debug != boolText(host.debug))
        return mismatch(QStringLiteral("debug"), debug, boolText(host.debug));

    if (!fields.contains(QStringLiteral("buildkey")))
        return missing(QStringLiteral("buildkey"), host.buildKey);
    const QString buildKey = fields.value(QStringLiteral("buildkey"));
    if (buildKey != host.buildKey)
        return mismatch(QStringLiteral("buildkey"), buildKey, host.buildKey);

    return QString();
}

// Empty when the library opened, carries a matching verification text and a plug-in object.
QString openAndVerify(QLibrary* library, const QString& path, const HostQtBuild& host)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("file not found");
    if (!library->load())
        return QStringLiteral("cannot open library: %1").arg(library->errorString());

    const VerificationDataFunction verification = reinterpret_cast<VerificationDataFunction>(
        library->resolve(kVerificationEntry));
    if (!verification)
        return QStringLiteral("not a valid Qt plug-in: no %1").arg(QLatin1String(kVerificationEntry));
    const char* text = verification();
    if (!text)
        return QStringLiteral("not a valid Qt plug-in: %1 returned no text")
            .arg(QLatin1String(kVerificationEntry));

    const QString refusal = verify(parseVerificationText(text), host);
    if (!refusal.isEmpty())
        return refusal;

    if (!library->resolve(kInstanceEntry))
        return QStringLiteral("not a plug-in: no %1").arg(QLatin1String(kInstanceEntry));
    return QString();
}

} // namespace

HostQtBuild HostQtBuild::current()
{
    HostQtBuild build;
    build.version = QStringLiteral(CONNECTMGR_QT4_VERSION);
    build.debug = QLatin1String(CONNECTMGR_QT4_DEBUG) == QLatin1String("true");
    build.buildKey = QStringLiteral(CONNECTMGR_QT4_BUILDKEY);
    return build;
}

ModuleLoader::ModuleLoader(const HostQtBuild& host)
    : m_host(host)
    , m_library(nullptr)
{
}

// The library stays mapped: deleting a QLibrary does not unload it, as a Qt 4 host never does.
ModuleLoader::~ModuleLoader()
{
    delete m_library;
}

bool ModuleLoader::load(const QString& path)
{
    if (m_library) {
        m_error = QStringLiteral("Cannot load module '%1': a module is already loaded").arg(path);
        return false;
    }
    m_error.clear();
    m_library = new QLibrary(path);
    const QString reason = openAndVerify(m_library, path, m_host);
    if (reason.isEmpty())
        return true;
    m_error = QStringLiteral("Cannot load module '%1': %2").arg(path, reason);
    m_library->unload();
    delete m_library;
    m_library = nullptr;
    return false;
}

bool ModuleLoader::isLoaded() const
{
    return m_library != nullptr;
}

QString ModuleLoader::errorString() const
{
    return m_error;
}

QObject* ModuleLoader::instance()
{
    if (!m_library)
        return nullptr;
    const InstanceFunction create =
        reinterpret_cast<InstanceFunction>(m_library->resolve(kInstanceEntry));
    return create ? create() : nullptr;
}

bool ModuleLoader::unload()
{
    if (!m_library)
        return false;
    const bool unloaded = m_library->unload();
    delete m_library;
    m_library = nullptr;
    return unloaded;
}
