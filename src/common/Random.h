#pragma once

#include <functional>
#include <vector>

namespace mq {

// Random(n): a uniform draw 0..n-1 (0 when n <= 0), from one generator seeded
// from the clock at start. Draws are made in the program's designed order, so
// tests can script them.
int Random(int n);

// Seeds the generator from the clock again.
void Randomize();

// Replaces the generator (tests); an empty function restores the real one.
void SetRandomSource(std::function<int(int)> source);

// A scripted sequence of draws for the lifetime of the object. Each draw must lie
// in 0..n-1 for the n asked; the asked ranges are recorded so a test can check
// the order of draws. Running out of draws, or a draw out of range, throws.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> draws);
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    const std::vector<int>& ranges() const { return ranges_; }
    std::size_t remaining() const { return draws_.size() - next_; }

private:
    int draw(int n);

    std::vector<int> draws_;
    std::size_t next_ = 0;
    std::vector<int> ranges_;
};

} // namespace mq
