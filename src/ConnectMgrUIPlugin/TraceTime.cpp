// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "TraceTime.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum { ZoneTextCapacity = 128 };

// "hh:mm:ss:" of the second last seen by this thread, and the TZ text it was computed under.
// The local time of a second is fixed for a zone, so the zone is consulted only when the second
// or TZ changes; the milliseconds are formatted by hand. (A new system zone file, with TZ
// unset, is therefore seen from the next second on.)
struct SecondCache
{
    time_t second;
    bool valid;
    bool zoneSet;
    char prefix[9];
    char zone[ZoneTextCapacity];
};

thread_local SecondCache t_cache;

bool sameZone(const SecondCache& cache, const char* zone)
{
    if (!zone) {
        return !cache.zoneSet;
    }
    return cache.zoneSet && std::strcmp(cache.zone, zone) == 0;
}

void twoDigits(char* out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

void fillPrefix(SecondCache& cache, time_t second, const char* zone)
{
    // As Qt does for QTime::currentTime(): re-read the zone, then convert.
    tzset();
    struct tm local;
    if (!localtime_r(&second, &local)) {
        std::memset(&local, 0, sizeof local);
    }
    twoDigits(cache.prefix, local.tm_hour);
    cache.prefix[2] = ':';
    twoDigits(cache.prefix + 3, local.tm_min);
    cache.prefix[5] = ':';
    twoDigits(cache.prefix + 6, local.tm_sec);
    cache.prefix[8] = ':';

    cache.second = second;
    cache.zoneSet = zone != nullptr;
    const size_t zoneLength = zone ? std::strlen(zone) : 0;
    // A zone text too long to keep is never taken as unchanged.
    cache.valid = zoneLength < ZoneTextCapacity;
    if (cache.valid && zone) {
        std::memcpy(cache.zone, zone, zoneLength + 1);
    }
}

} // namespace

TraceTime::Text TraceTime::now()
{
    struct timespec clock;
    clock_gettime(CLOCK_REALTIME, &clock);
    const char* zone = std::getenv("TZ");

    SecondCache& cache = t_cache;
    if (!cache.valid || cache.second != clock.tv_sec || !sameZone(cache, zone)) {
        fillPrefix(cache, clock.tv_sec, zone);
    }

    Text text;
    std::memcpy(text.m_text, cache.prefix, sizeof cache.prefix);
    const int millis = int(clock.tv_nsec / 1000000);
    text.m_text[9] = char('0' + millis / 100);
    twoDigits(text.m_text + 10, millis % 100);
    text.m_text[12] = '\0';
    return text;
}
