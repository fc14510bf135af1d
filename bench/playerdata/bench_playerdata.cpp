// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Loading the player data when my.dat and name.dat carry huge lines after the
// ones that are used: a used part of normal size, then a sparse tail of the
// given size cut into four lines. Reports, besides the time, how much the
// process read (rchar in /proc/self/io) and how far its resident memory
// peaked above where it was (VmHWM after resetting it), per load.
//   build/bench/bench_playerdata --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "playerdata/playerdata.h"
#include "playerdata/playerfile.h"
#include "folders/programfolder.h"
#include "tests/support/tempfolder.h"

using namespace playerdata;

namespace {

constexpr std::uintmax_t kMiB = 1024 * 1024;
constexpr int kTailLines = 4;

#ifdef __linux__
// One "Name: value" figure from a /proc/self file, or -1.
double procFigure(const char *file, const std::string &name)
{
    std::ifstream in(file);
    std::string key;
    double value = 0;
    while (in >> key) {
        if (key == name + ":" && in >> value)
            return value;
        in.ignore(1 << 20, '\n');
    }
    return -1;
}

// The peak resident memory starts again from what is resident now.
bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}
#endif

// file holds used, then a sparse tail of tailBytes cut into kTailLines lines.
void writeWithTail(const std::filesystem::path &file, const std::string &used, std::uintmax_t tailBytes)
{
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << used;
    }
    std::filesystem::resize_file(file, used.size() + tailBytes);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    for (int line = 1; line <= kTailLines; ++line) {
        out.seekp(static_cast<std::streamoff>(used.size() + tailBytes / kTailLines * line - 2));
        out << "\r\n";
    }
}

class DataFolder {
public:
    explicit DataFolder(std::uintmax_t tailBytes)
    {
        std::filesystem::create_directories(folder().data());
        PlayerData data{};
        applyGameDefaults(data.record);
        writeWithTail(folder().playerFile(), writePlayerFile(data), tailBytes);
        std::string names;
        for (std::size_t i = 0; i < kNameCount; ++i)
            names += "name " + std::to_string(i) + "\r\n";
        writeWithTail(folder().nameFile(), names, tailBytes / 2);
    }
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    folders::ProgramFolder folder() const { return folders::ProgramFolder::portable(m_temp.path()); }

private:
    TempFolder m_temp;
};

// range(0): my.dat's tail in MiB; name.dat's is half of it.
void BM_LoadWithHugeTail(benchmark::State &state)
{
    const DataFolder folder(static_cast<std::uintmax_t>(state.range(0)) * kMiB);
    double peakKiB = 0;
    double readBytes = 0;
    for (auto _ : state) {
        auto data = std::make_unique<PlayerData>();
#ifdef __linux__
        state.PauseTiming();
        const bool peakReset = resetPeakMemory();
        const double residentBefore = procFigure("/proc/self/status", "VmRSS");
        const double readBefore = procFigure("/proc/self/io", "rchar");
        state.ResumeTiming();
#endif
        loadPlayerData(folder.folder(), *data);
        benchmark::DoNotOptimize(data->names.back());
#ifdef __linux__
        state.PauseTiming();
        if (peakReset)
            peakKiB = std::max(peakKiB, procFigure("/proc/self/status", "VmHWM") - residentBefore);
        readBytes = std::max(readBytes, procFigure("/proc/self/io", "rchar") - readBefore);
        state.ResumeTiming();
#endif
    }
    state.counters["peak_MiB"] = peakKiB / 1024;
    state.counters["read_MiB"] = readBytes / static_cast<double>(kMiB);
}

BENCHMARK(BM_LoadWithHugeTail)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
