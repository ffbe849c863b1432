#include "CommonUtils.h"

#include "SettingsStore.h"

QString CommonUtils::GetSettings(QString group, QString key)
{
    return SettingsStore::instance().value(group, key);
}

void CommonUtils::SetSettings(QString group, QString key, QString value)
{
    SettingsStore::instance().setValue(group, key, value);
}
