// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModuleLoader.h"

#include "ElfImage.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRegularExpression>

#include <dlfcn.h>
#include <exception>
#include <link.h>

namespace {

typedef const char* (*VerificationDataFunction)();
typedef QObject* (*InstanceFunction)();

const char kVerificationEntry[] = "qt_plugin_query_verification_data";
const char kInstanceEntry[] = "qt_plugin_instance";
const char kPattern[] = "QT_PLUGIN_VERIFICATION_DATA";
// How a Qt 4 host finds the verification text in a module's file.
const char kTextStart[] = "pattern=QT_PLUGIN_VERIFICATION_DATA";
// Four short lines; a text that runs on further has lost its terminator.
const int kMaxTextLength = 1024;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The key=value lines of a verification text; a later line with the same key wins.
QHash<QString, QString> parseVerificationText(const QByteArray& text)
{
    QHash<QString, QString> fields;
    const QList<QByteArray> lines = text.split('\n');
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

// The verification text that starts at this offset of the file, up to its terminator; false
// when no terminator follows within the text's length or before the file ends.
bool readVerificationText(const QByteArray& bytes, qint64 offset, QByteArray* text)
{
    if (offset < 0 || offset >= bytes.size())
        return false;
    const int available = int(qMin<qint64>(bytes.size() - offset, kMaxTextLength + 1));
    const QByteArray window = bytes.mid(int(offset), available);
    const int terminator = window.indexOf('\0');
    if (terminator < 0)
        return false;
    *text = window.left(terminator);
    return true;
}

QString notTerminated()
{
    return QStringLiteral("not a valid Qt plug-in: the verification text has no terminator");
}

QString threw(const char* entry, const std::exception* exception)
{
    if (!exception)
        return QStringLiteral("%1 threw an exception of unknown type").arg(QLatin1String(entry));
    return QStringLiteral("%1 threw an exception: %2")
        .arg(QLatin1String(entry), QString::fromUtf8(exception->what()));
}

// The Qt major version of the first Qt library the module needs that is not the host's, or 0.
int otherQtMajor(const QStringList& libraries, int hostMajor)
{
    static const QRegularExpression qtLibrary(QStringLiteral("^libQt(\\d+)[A-Za-z]+\\.so"));
    for (const QString& library : libraries) {
        const QRegularExpressionMatch match = qtLibrary.match(library);
        if (match.hasMatch() && match.captured(1).toInt() != hostMajor)
            return match.captured(1).toInt();
    }
    return 0;
}

// The dynamic loader's reason, with the missing symbol named when that is the reason.
QString openFailure(const char* error)
{
    const QString text = QString::fromLocal8Bit(error ? error : "unknown error");
    const QString undefined = QStringLiteral("undefined symbol: ");
    const int at = text.indexOf(undefined);
    if (at >= 0)
        return QStringLiteral("unresolved symbol: %1").arg(text.mid(at + undefined.size()));
    return QStringLiteral("cannot open library: %1").arg(text);
}

} // namespace

HostQtBuild HostQtBuild::current()
{
    HostQtBuild build;
    build.version = QStringLiteral(CONNECTMGR_QT4_VERSION);
    build.debug = QLatin1String(CONNECTMGR_QT4_DEBUG) == QLatin1String("true");
    build.buildKey = QStringLiteral(CONNECTMGR_QT4_BUILDKEY);
    build.qtMajor = QT_VERSION_MAJOR;
    return build;
}

ModuleLoader::ModuleLoader(const HostQtBuild& host)
    : m_host(host)
    , m_handle(nullptr)
{
}

// The library stays mapped, as a Qt 4 host never unloads its modules.
ModuleLoader::~ModuleLoader() = default;

bool ModuleLoader::load(const QString& path)
{
    if (m_handle) {
        m_error = QStringLiteral("Cannot load module '%1': a module is already loaded").arg(path);
        return false;
    }
    m_error.clear();
    m_path = path;
    const QString reason = openAndVerify(path);
    if (reason.isEmpty())
        return true;
    m_error = QStringLiteral("Cannot load module '%1': %2").arg(path, reason);
    close();
    return false;
}

bool ModuleLoader::isLoaded() const
{
    return m_handle != nullptr;
}

QString ModuleLoader::errorString() const
{
    return m_error;
}

QObject* ModuleLoader::instance()
{
    if (!m_handle)
        return nullptr;
    const InstanceFunction create =
        reinterpret_cast<InstanceFunction>(dlsym(m_handle, kInstanceEntry));
    if (!create)
        return nullptr;
    QString failure;
    try {
        return create();
    } catch (const std::exception& exception) {
        failure = threw(kInstanceEntry, &exception);
    } catch (...) {
        failure = threw(kInstanceEntry, nullptr);
    }
    m_error = QStringLiteral("Cannot load module '%1': %2").arg(m_path, failure);
    return nullptr;
}

bool ModuleLoader::unload()
{
    if (!m_handle)
        return false;
    const bool unloaded = dlclose(m_handle) == 0;
    m_handle = nullptr;
    return unloaded;
}

// Empty when the module may be used, else the reason. The file is read whole first: the
// dynamic loader maps it on trust, and a cut file then brings the process down on first touch.
QString ModuleLoader::openAndVerify(const QString& path)
{
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(absolutePath))
        return QStringLiteral("file not found");
    QFile file(absolutePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the file: %1").arg(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        return QStringLiteral("cannot read the file: %1").arg(file.errorString());
    file.close();

    const ElfImage image(bytes);
    const int textOffset = bytes.lastIndexOf(kTextStart);
    const QString refusal = verifyFile(image, bytes, textOffset);
    if (!refusal.isEmpty())
        return refusal;

    m_handle = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        return openFailure(dlerror());
    if (textOffset < 0) {
        const QString entryRefusal = verifyEntryPointText(image, bytes);
        if (!entryRefusal.isEmpty())
            return entryRefusal;
    }
    if (!dlsym(m_handle, kInstanceEntry))
        return QStringLiteral("not a plug-in: no %1").arg(QLatin1String(kInstanceEntry));
    return QString();
}

// What the file alone tells: complete, linked against the host's Qt, and, when the file holds
// a verification text, that text. textOffset is where that text starts, or -1.
QString ModuleLoader::verifyFile(const ElfImage& image, const QByteArray& bytes,
                                 int textOffset) const
{
    if (image.isNative()) {
        const quint64 described = image.describedSize();
        if (described > quint64(bytes.size()))
            return QStringLiteral("not a complete shared library: the file has %1 bytes, its "
                                  "headers describe %2")
                .arg(bytes.size())
                .arg(described);
        QStringList libraries;
        if (!image.neededLibraries(&libraries))
            return QStringLiteral("not a complete shared library: its dynamic section does "
                                  "not lie inside the file");
        if (const int major = otherQtMajor(libraries, m_host.qtMajor))
            return QStringLiteral("module built against Qt %1, host uses Qt %2")
                .arg(major)
                .arg(m_host.qtMajor);
    }
    if (textOffset < 0)
        return QString();
    QByteArray text;
    if (!readVerificationText(bytes, textOffset, &text))
        return notTerminated();
    return verify(parseVerificationText(text), m_host);
}

// A module whose file holds no verification text is asked for it, as a Qt 4 host does. The
// answer is read from the file's bytes where the module has it loaded, never from memory: a
// text without terminator would lead the reading past the end of its mapping.
QString ModuleLoader::verifyEntryPointText(const ElfImage& image, const QByteArray& bytes) const
{
    const VerificationDataFunction verification =
        reinterpret_cast<VerificationDataFunction>(dlsym(m_handle, kVerificationEntry));
    if (!verification)
        return QStringLiteral("not a valid Qt plug-in: no %1")
            .arg(QLatin1String(kVerificationEntry));
    const char* answer = nullptr;
    try {
        answer = verification();
    } catch (const std::exception& exception) {
        return threw(kVerificationEntry, &exception);
    } catch (...) {
        return threw(kVerificationEntry, nullptr);
    }
    if (!answer)
        return QStringLiteral("not a valid Qt plug-in: %1 returned no text")
            .arg(QLatin1String(kVerificationEntry));

    link_map* map = nullptr;
    if (dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return QStringLiteral("cannot open library: %1").arg(QString::fromLocal8Bit(dlerror()));
    const quint64 address = quint64(reinterpret_cast<quintptr>(answer)) - quint64(map->l_addr);
    const qint64 offset = image.isNative() ? image.fileOffset(address) : -1;
    if (offset < 0)
        return QStringLiteral("not a valid Qt plug-in: the verification text does not lie in "
                              "the module's file");
    QByteArray text;
    if (!readVerificationText(bytes, offset, &text))
        return notTerminated();
    return verify(parseVerificationText(text), m_host);
}

void ModuleLoader::close()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}
