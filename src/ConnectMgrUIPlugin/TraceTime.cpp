#include "TraceTime.h"

#include <QTime>

QByteArray TraceTime::now()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")).toLatin1();
}
