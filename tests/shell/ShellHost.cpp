#include "ShellHost.h"

#include "CommonUtils.h"
#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "SiblingSet.h"

ShellHost::ShellHost()
    : m_valid(false)
{
    DevSrvSim::reset();
    HostPlatform::setContainerAvailable(true);
    m_valid = m_dir.isValid()
        && HostPlatform::setSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
    m_siblings.reset(new SiblingSet(HostPlatform::container()));
}

ShellHost::~ShellHost()
{
    m_siblings.reset();
}

bool ShellHost::isValid() const
{
    return m_valid;
}

SiblingSet& ShellHost::siblings() const
{
    return *m_siblings;
}

void ShellHost::storeLoadValue(const QString& value)
{
    if (!value.isNull())
        CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"), value);
}
