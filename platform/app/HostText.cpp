#include "HostText.h"

#include <QCoreApplication>

QString HostText::tr(const char* sourceText)
{
    return QCoreApplication::translate("ConnectMgrHost", sourceText);
}
