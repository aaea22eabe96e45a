/*
 * Converts between Qt dates and day counts since 1899-12-30, with the fraction holding the time of
 * day, and reads the current time. Now and Today use the clock set by SetClock when there is one,
 * else local system time; ScopedClock installs a clock that reads a shared value, which set()
 * changes.
 */
#include "common/Days.h"

#include <cmath>
#include <memory>

namespace mq {
namespace {

const QDate kEpoch(1899, 12, 30);
std::function<double()> g_clock;

} // namespace

double ToDateTime(const QDateTime& local)
{
    const QDateTime l = local.toLocalTime();
    const double days = static_cast<double>(kEpoch.daysTo(l.date()));
    const double ms = static_cast<double>(l.time().msecsSinceStartOfDay());
    // A day holds 86400000 ms, so noon adds 0.5.
    return days + ms / 86400000.0;
}

QDateTime FromDateTime(double value)
{
    const double whole = std::floor(value);
    const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    const int ms = static_cast<int>(std::llround((value - whole) * 86400000.0));
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}

int DayNumber(const QDate& date) { return static_cast<int>(kEpoch.daysTo(date)); }

QDate DateOfDay(int dayNumber) { return kEpoch.addDays(dayNumber); }

double Now()
{
    if (g_clock)
        return g_clock();
    return ToDateTime(QDateTime::currentDateTime());
}

// Floor rather than truncation keeps 1899-12-29 noon (-0.5) on day -1.
int Today() { return static_cast<int>(std::floor(Now())); }

void SetClock(std::function<double()> clock) { g_clock = std::move(clock); }

ScopedClock::ScopedClock(double now) : now_(std::make_shared<double>(now))
{
    std::shared_ptr<double> shared = now_;
    SetClock([shared] { return *shared; });
}

ScopedClock::~ScopedClock() { SetClock({}); }

void ScopedClock::set(double now) { *now_ = now; }

} // namespace mq
