/*
 * Serves every draw from one process-wide std::mt19937 seeded from the clock, unless a replacement
 * function is installed. ScriptedRandom installs itself as that replacement for its lifetime,
 * hands out its list in order, records each asked range and throws when the list runs out or a
 * value is out of range.
 */
#include "common/Random.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>

namespace mq {
namespace {

std::mt19937& Engine()
{
    static std::mt19937 engine(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return engine;
}

std::function<int(int)> g_source;

} // namespace

int Random(int n)
{
    // An installed source also receives n <= 0; returning zero there is the engine's rule only.
    if (g_source)
        return g_source(n);
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(Engine());
}

void Randomize()
{
    Engine().seed(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void SetRandomSource(std::function<int(int)> source) { g_source = std::move(source); }

ScriptedRandom::ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws))
{
    SetRandomSource([this](int n) { return draw(n); });
}

ScriptedRandom::~ScriptedRandom() { SetRandomSource({}); }

int ScriptedRandom::draw(int n)
{
    // Recorded before the checks, so a draw that throws still shows in ranges.
    ranges_.push_back(n);
    if (next_ >= draws_.size())
        throw std::logic_error("scripted random: no draw left for Random(" + std::to_string(n) + ")");
    const int v = draws_[next_++];
    if (n > 0 && (v < 0 || v >= n))
        throw std::logic_error("scripted random: draw " + std::to_string(v) + " out of range for Random("
                               + std::to_string(n) + ")");
    return v;
}

} // namespace mq
