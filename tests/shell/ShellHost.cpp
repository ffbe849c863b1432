#include "ShellHost.h"

#include "CommonUtils.h"

void ShellHost::storeLoadValue(const QString& value)
{
    if (!value.isNull())
        CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"), value);
}
