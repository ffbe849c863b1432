#pragma once

#include <QByteArray>

// The time text of the module's trace lines: the current local time as "hh:mm:ss:zzz".
class TraceTime
{
public:
    static QByteArray now();
};
