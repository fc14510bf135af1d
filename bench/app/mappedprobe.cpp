// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Starts a program and prints the milliseconds from its start until its
// window is mapped on the display, then stops it. One run per call: the
// script around it alternates the programs it compares and takes medians.
//
// Usage: mapped_probe DISPLAY PROGRAM
//        mapped_probe DISPLAY --picture=FILE PROGRAM [ARGUMENT...]
// With a picture it also waits until the window shows that picture at its
// top-left corner, pixel for pixel, and prints three figures on one line: the
// milliseconds to the window mapped, the milliseconds to the picture on
// screen, and the program's resident memory in kB at that moment.

#include <QImage>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/probe.h"

namespace {

using namespace std::chrono_literals;
using probe::Clock;

// Far beyond any start-up, even on a loaded machine.
constexpr auto kMapTimeout = 30s;
// The screen is looked at this often: fine beside start-ups of tens of
// milliseconds, and a few rows of pixels each time cost the X server next to
// nothing, so the program measured is not slowed by being watched.
constexpr auto kLookEvery = 250us;

// The picture as the X server holds a window's pixels on a 24-bit display:
// blue, green, red and a byte that is not compared.
struct Expected {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgrx;

    bool rowsMatch(const std::vector<std::uint8_t> &shown, int firstRow, int rows) const
    {
        const std::size_t rowBytes = std::size_t(width) * 4;
        if (shown.size() != rowBytes * std::size_t(rows))
            return false;
        const std::uint8_t *want = bgrx.data() + rowBytes * std::size_t(firstRow);
        for (std::size_t i = 0; i < shown.size(); i += 4) {
            if (std::memcmp(&shown[i], &want[i], 3) != 0)
                return false;
        }
        return true;
    }
};

std::optional<Expected> expectedPicture(const char *file)
{
    const QImage image = QImage(QString::fromLocal8Bit(file)).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    Expected expected{image.width(), image.height(), {}};
    expected.bgrx.resize(std::size_t(image.width()) * std::size_t(image.height()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            std::uint8_t *at = &expected.bgrx[(std::size_t(y) * std::size_t(image.width()) + std::size_t(x)) * 4];
            at[0] = std::uint8_t(qBlue(row[x]));
            at[1] = std::uint8_t(qGreen(row[x]));
            at[2] = std::uint8_t(qRed(row[x]));
            at[3] = 0;
        }
    }
    return expected;
}

// The moment the window first shows the picture whole: three rows across it
// are looked at each time, and the whole picture once they match (a picture
// drawn in parts does not count before its last part).
std::optional<Clock::time_point> waitForPicture(const probe::XSession &x, std::uint32_t window,
                                                const Expected &picture, Clock::time_point deadline)
{
    const int rows[] = {picture.height / 4, picture.height / 2, picture.height * 3 / 4};
    while (Clock::now() < deadline) {
        bool sampled = true;
        for (int row : rows)
            sampled = sampled && picture.rowsMatch(x.pixels(window, 0, row, picture.width, 1), row, 1);
        if (sampled && picture.rowsMatch(x.pixels(window, 0, 0, picture.width, picture.height), 0, picture.height))
            return Clock::now();
        std::this_thread::sleep_for(kLookEvery);
    }
    return std::nullopt;
}

// The process's resident memory in kB, or -1.
long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string pictureOption = "--picture=";
    const bool withPicture = argc >= 4 && std::string(argv[2]).rfind(pictureOption, 0) == 0;
    if (argc < 3 || (!withPicture && argc != 3)) {
        std::fprintf(stderr, "usage: %s DISPLAY PROGRAM\n       %s DISPLAY --picture=FILE PROGRAM [ARGUMENT...]\n",
                     argv[0], argv[0]);
        return 2;
    }
    std::optional<Expected> picture;
    if (withPicture) {
        picture = expectedPicture(argv[2] + pictureOption.size());
        if (!picture) {
            std::fprintf(stderr, "mapped_probe: cannot read the picture %s\n", argv[2] + pictureOption.size());
            return 1;
        }
    }
    const int programAt = withPicture ? 3 : 2;
    probe::XSession x(argv[1]);
    if (!x.error().empty()) {
        std::fprintf(stderr, "mapped_probe: %s\n", x.error().c_str());
        return 1;
    }
    probe::Child program(argv[programAt], std::vector<std::string>(argv + programAt + 1, argv + argc));
    if (!program.started()) {
        std::fprintf(stderr, "mapped_probe: cannot start %s\n", argv[programAt]);
        return 1;
    }
    const auto deadline = program.startedAt() + kMapTimeout;
    const auto mapped = x.waitForMap(deadline);
    if (!mapped) {
        std::fprintf(stderr, "mapped_probe: no window from %s\n", argv[programAt]);
        return 1;
    }
    const double mappedMs = probe::msBetween(program.startedAt(), mapped->at);
    if (!picture) {
        std::printf("%.2f\n", mappedMs);
        return 0;
    }
    const auto shown = waitForPicture(x, mapped->window, *picture, deadline);
    if (!shown) {
        std::fprintf(stderr, "mapped_probe: %s never showed the picture\n", argv[programAt]);
        return 1;
    }
    const long rss = residentKb(program.pid());
    std::printf("%.2f %.2f %ld\n", mappedMs, probe::msBetween(program.startedAt(), *shown), rss);
    return 0;
}
