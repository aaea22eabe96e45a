#pragma once

// First-open figures: a benchmark process has long since grown its heap, so a
// loop of loads never pays for the pages a load first touches, and neither does
// a floor that reuses its buffer. A user opening a database right after start
// does. A measure run here starts this very program again with
// "--fresh <mode> <path>", which does the one step once and reports its time
// and how far it raised the process's peak memory; the benchmark shows both.
// The file itself is in the page cache either way: this measures the process,
// not the disk.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace fresh {

using Step = std::function<void(const std::string& path)>;

inline std::map<std::string, Step>& Steps()
{
    static std::map<std::string, Step> steps;
    return steps;
}

// What a step needs before it is timed (a program started, say), by mode.
inline std::map<std::string, Step>& Preparations()
{
    static std::map<std::string, Step> preparations;
    return preparations;
}

// The time and peak of the moment a step marks as its end: what it does after
// (waiting for a worker, say) only raises the peak reported as "after".
struct Mark {
    std::chrono::steady_clock::time_point at;
    long peakKb = 0;
    bool set = false;
};

inline Mark& EndMark()
{
    static Mark mark;
    return mark;
}

// The peak resident size of this process image (getrusage's would carry the
// peak of the process it was started from across the exec).
inline long PeakKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(status);
    return kb;
}

// In the started copy: does the step and prints "<nanoseconds> <peak growth in KB>".
inline void MarkEnd() { EndMark() = Mark{std::chrono::steady_clock::now(), PeakKb(), true}; }

// In the started copy: does the step and prints "<nanoseconds> <peak growth in
// KB> <peak growth in KB when the step returned>".
inline int RunChild(const std::string& mode, const std::string& path)
{
    const auto found = Steps().find(mode);
    if (found == Steps().end())
        return 2;
    if (const auto prepare = Preparations().find(mode); prepare != Preparations().end())
        prepare->second(path);
    const long before = PeakKb();
    const auto t0 = std::chrono::steady_clock::now();
    found->second(path);
    if (!EndMark().set)
        MarkEnd();
    const Mark end = EndMark();
    std::printf("%lld %ld %ld\n", static_cast<long long>(std::chrono::nanoseconds(end.at - t0).count()),
                end.peakKb - before, PeakKb() - before);
    std::fflush(stdout);
    return 0;
}

// Runs the step in a new process per iteration (manual time).
inline void Measure(benchmark::State& state, const std::string& mode, const std::string& path, double fileBytes)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    double peakKb = 0;
    double afterKb = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(self, self, "--fresh", mode.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char line[128] = {};
        std::size_t got = 0;
        for (ssize_t r; got < sizeof line - 1 && (r = read(out[0], line + got, sizeof line - 1 - got)) > 0;)
            got += static_cast<std::size_t>(r);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        long long ns = 0;
        long kb = 0;
        long after = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
            || std::sscanf(line, "%lld %ld %ld", &ns, &kb, &after) != 3) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
        peakKb = std::max(peakKb, static_cast<double>(kb));
        afterKb = std::max(afterKb, static_cast<double>(after));
    }
    state.counters["peakMB"] = peakKb / 1024.0;
    if (fileBytes > 0)
        state.counters["peak/file"] = peakKb * 1024.0 / fileBytes;
    if (afterKb > peakKb)
        state.counters["peakAfterMB"] = afterKb / 1024.0;
}

// main(): the started copy's way in, then the benchmarks.
inline int Main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--fresh") == 0)
        return RunChild(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace fresh
