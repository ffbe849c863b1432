// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmReader.h"

#include "NmNames.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// A message without arguments has an empty signature, which gives a text such as "nothing instead
// of ao".
QString unexpectedSignature(const QDBusMessage& reply, const char* expected)
{
    return QStringLiteral("%1 instead of %2")
        .arg(reply.signature().isEmpty() ? QStringLiteral("nothing") : reply.signature(),
             QLatin1String(expected));
}

// The type is tested as well, because an error message can carry arguments too. Callers take
// arguments().at(0) only after this has passed.
bool hasSignature(const QDBusMessage& reply, const char* expected)
{
    return reply.type() == QDBusMessage::ReplyMessage
        && reply.signature() == QLatin1String(expected) && reply.arguments().size() == 1;
}

// Absent is as good as the right type: NetworkManager leaves out keys at their default.
bool typed(const QVariant& value, int type)
{
    // Compares the exact type with no conversion, so an int where a bool is expected fails.
    return !value.isValid() || value.userType() == type;
}

} // namespace

NmReader::Outcome NmReader::paths(const QDBusMessage& reply, int limit, QStringList* paths,
                                  bool* more, QString* detail)
{
    // On this early return neither paths nor *more is written, so the caller must go by the
    // outcome first.
    if (!hasSignature(reply, "ao")) {
        *detail = unexpectedSignature(reply, "ao");
        return Unexpected;
    }
    return readPaths(qvariant_cast<QDBusArgument>(reply.arguments().at(0)), limit, paths, more,
                     detail);
}

NmReader::Outcome NmReader::pathsInVariant(const QDBusMessage& reply, int limit,
                                           QStringList* paths, bool* more, QString* detail)
{
    if (!hasSignature(reply, "v")) {
        *detail = unexpectedSignature(reply, "v");
        return Unexpected;
    }
    // Properties.Get wraps the value in a variant. Qt unpacks simple values to plain types but
    // leaves an array of object paths as a QDBusArgument, so any other inner type cannot be "ao".
    // A string inside, for example, is reported as "a variant of QString instead of ao".
    const QVariant inner = qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant();
    if (inner.userType() != qMetaTypeId<QDBusArgument>()
        || qvariant_cast<QDBusArgument>(inner).currentSignature() != QLatin1String("ao")) {
        *detail = QStringLiteral("a variant of %1 instead of ao")
                      .arg(inner.userType() == qMetaTypeId<QDBusArgument>()
                               ? qvariant_cast<QDBusArgument>(inner).currentSignature()
                               : QString::fromLatin1(inner.typeName()));
        return Unexpected;
    }
    return readPaths(qvariant_cast<QDBusArgument>(inner), limit, paths, more, detail);
}

// Every entry is walked, so that the argument ends balanced; only the first `limit` are kept.
NmReader::Outcome NmReader::readPaths(const QDBusArgument& argument, int limit,
                                      QStringList* paths, bool* more, QString* detail)
{
    *more = false;
    // Too many entries is not a failure, an overlong path is. With a limit of 2, three normal
    // paths give two kept, *more true and Read. After an overlong path the loop still appends
    // later ones, so the list may be partly filled on OverLimit.
    Outcome outcome = Read;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        argument >> path;
        if (!fits(path.path())) {
            outcome = OverLimit;
            *detail = QStringLiteral("an object path of %1 characters").arg(path.path().size());
        } else if (paths->size() < limit) {
            // The limit is held against the list's size, so entries already in the list on entry
            // count too.
            paths->append(path.path());
        } else {
            *more = true;
        }
    }
    argument.endArray();
    return outcome;
}

NmReader::Outcome NmReader::settings(const QDBusMessage& reply, NmSettingsMap* settings,
                                     QString* detail)
{
    if (!hasSignature(reply, "a{sa{sv}}")) {
        *detail = unexpectedSignature(reply, "a{sa{sv}}");
        return Unexpected;
    }
    // Must stay const: on a non-const QDBusArgument, calls such as beginMapEntry() and endMap()
    // pick the overloads that write.
    const QDBusArgument argument = qvariant_cast<QDBusArgument>(reply.arguments().at(0));
    Outcome outcome = Read;
    // Counts accepted entries as they arrive rather than the map's size, since a repeated name
    // would not make the map grow.
    int count = 0;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString name;
        QVariantMap values;
        argument.beginMapEntry();
        argument >> name;
        // Called even after an earlier failure, because the entry's value has to be consumed
        // before endMapEntry().
        const Outcome setting = readSetting(argument, &values, detail);
        argument.endMapEntry();
        // The first failure decides the outcome; later entries are only walked past.
        if (outcome != Read)
            continue;
        // A failure inside the setting comes before the checks on its name and number. The count
        // is raised before it is compared, so with a limit of 64 the 64th setting is kept and the
        // 65th gives OverLimit.
        if (setting != Read)
            outcome = setting;
        else if (!fits(name) || ++count > NmNames::MaxSettingsPerConnection)
            outcome = OverLimit;
        else
            settings->insert(name, values);
        // Keeps the more exact text readSetting may have written. This relies on detail being
        // empty on entry: text left from an earlier call would suppress this message.
        if (outcome == OverLimit && detail->isEmpty())
            *detail = QStringLiteral("more than %1 settings, or a setting name of more than %2 "
                                     "characters")
                          .arg(NmNames::MaxSettingsPerConnection)
                          .arg(NmNames::MaxTextLength);
    }
    argument.endMap();
    if (outcome != Read) {
        // No partial map is handed out, since an edit based on one would lack the settings left
        // out.
        settings->clear();
        return outcome;
    }
    // Runs on the complete map. When a type is wrong the map stays filled, so the outcome has to
    // be checked before the settings are used.
    return checkTypes(*settings, detail);
}

NmReader::Outcome NmReader::readSetting(const QDBusArgument& argument, QVariantMap* values,
                                        QString* detail)
{
    Outcome outcome = Read;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString key;
        QDBusVariant value;
        argument.beginMapEntry();
        // A container inside the variant stays a QDBusArgument and is stored as it came, without
        // being interpreted.
        argument >> key >> value;
        argument.endMapEntry();
        if (outcome != Read)
            continue;
        const QVariant content = value.variant();
        // Only plain strings are measured; texts nested in containers are not.
        const bool longText = content.userType() == QMetaType::QString
                              && !fits(content.toString());
        // The size is tested before the insert, so with a limit of 256 the 256th key is kept and
        // the next one gives OverLimit.
        if (!fits(key) || longText || values->size() >= NmNames::MaxKeysPerSetting) {
            outcome = OverLimit;
            *detail = QStringLiteral("more than %1 keys in a setting, or a text of more than %2 "
                                     "characters")
                          .arg(NmNames::MaxKeysPerSetting)
                          .arg(NmNames::MaxTextLength);
            continue;
        }
        values->insert(key, content);
    }
    argument.endMap();
    return outcome;
}

// The values the siblings read must be of the types NetworkManager gives them; any other is
// an answer the rules cannot be applied to.
NmReader::Outcome NmReader::checkTypes(const NmSettingsMap& settings, QString* detail)
{
    struct Key {
        const char* setting;
        const char* key;
        int type;
        const char* signature;
    };
    // A key that NmRules starts to read needs a row here, or a value of another type would be
    // converted silently.
    const Key keys[] = {
        {NmNames::SettingConnection, NmNames::KeyId, QMetaType::QString, "s"},
        {NmNames::SettingConnection, NmNames::KeyType, QMetaType::QString, "s"},
        {NmNames::SettingConnection, NmNames::KeyAutoconnect, QMetaType::Bool, "b"},
        {NmNames::SettingConnection, NmNames::KeyAutoconnectPriority, QMetaType::Int, "i"},
        {NmNames::SettingIpv4, NmNames::KeyMethod, QMetaType::QString, "s"},
        {NmNames::SettingIpv6, NmNames::KeyMethod, QMetaType::QString, "s"},
    };
    for (const Key& key : keys) {
        // A missing setting gives an empty map and a missing key an invalid QVariant, which
        // typed() accepts.
        const QVariant value = settings.value(QLatin1String(key.setting))
                                   .value(QLatin1String(key.key));
        if (!typed(value, key.type)) {
            *detail = QStringLiteral("%1.%2 is not of type %3")
                          .arg(QLatin1String(key.setting), QLatin1String(key.key),
                               QLatin1String(key.signature));
            return Unexpected;
        }
    }
    return Read;
}

NmReader::Outcome NmReader::active(const QDBusMessage& reply, NmActiveConnection* connection,
                                   QString* detail)
{
    if (!hasSignature(reply, "a{sv}")) {
        *detail = unexpectedSignature(reply, "a{sv}");
        return Unexpected;
    }
    // qdbus_cast unpacks the map from its marshalled form. Keys other than the four below are
    // dropped with it.
    const QVariantMap values = qdbus_cast<QVariantMap>(reply.arguments().at(0));
    const QVariant type = values.value(QStringLiteral("Type"));
    const QVariant state = values.value(QStringLiteral("State"));
    const QVariant path = values.value(QStringLiteral("Connection"));
    const QVariant id = values.value(QStringLiteral("Id"));
    // Checked before the conversions below, which would hide a wrong type: toUInt() would turn the
    // text "2" into 2.
    if (!typed(type, QMetaType::QString) || !typed(state, QMetaType::UInt)
        || !typed(path, qMetaTypeId<QDBusObjectPath>()) || !typed(id, QMetaType::QString)) {
        *detail = QStringLiteral("Type, State, Connection or Id not of type s, u, o, s");
        return Unexpected;
    }
    // Absent values become empty texts and state 0. The fields are written before their lengths
    // are checked, so they are filled even when the outcome is OverLimit.
    connection->type = type.toString();
    connection->state = state.toUInt();
    connection->connectionPath = qvariant_cast<QDBusObjectPath>(path).path();
    connection->id = id.toString();
    if (!fits(connection->type) || !fits(connection->connectionPath) || !fits(connection->id)) {
        *detail = QStringLiteral("a text of more than %1 characters").arg(NmNames::MaxTextLength);
        return OverLimit;
    }
    return Read;
}

bool NmReader::fits(const QString& text)
{
    // Counts UTF-16 units, not bytes; a text of exactly 4096 still fits.
    return text.size() <= NmNames::MaxTextLength;
}
