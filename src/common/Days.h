#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>
#include <memory>

// Dates are counted as the class library does: a date-time is a number of days
// since 1899-12-30 in local time, the fraction being the time of day. A day
// number is its whole part (2000-01-01 is 36526).
namespace mq {

constexpr int kDay20000101 = 36526;

// The current local date-time as a day count with fraction.
double Now();

// Today's day number: the whole part of Now(). Grading, due days and the forecast
// all use this one function.
int Today();

// Replaces the clock (tests); an empty function restores the real clock.
void SetClock(std::function<double()> clock);

double ToDateTime(const QDateTime& local);
QDateTime FromDateTime(double value);
int DayNumber(const QDate& date);
QDate DateOfDay(int dayNumber);

// Fixes the clock for the lifetime of the object, then restores the real one.
class ScopedClock {
public:
    explicit ScopedClock(double now);
    ~ScopedClock();
    void set(double now);
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<double> now_;
};

} // namespace mq
