// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "expectedfiles.h"

#include <algorithm>
#include <initializer_list>
#include <cstddef>

std::vector<std::string> resetFileLines()
{
    std::vector<std::string> lines(5145, "0");
    auto line = [&lines](std::size_t number) -> std::string & { return lines.at(number - 1); };
    line(1) = "";
    line(2) = "500";
    line(8) = line(9) = "10";
    line(10) = line(5145) = "100";
    line(12) = "50";
    line(13) = "1";
    for (std::size_t n = 16; n <= 25; ++n)
        line(n) = "3";
    line(316) = "6";
    line(317) = line(318) = "3";
    line(325) = "4";
    for (std::size_t n : std::initializer_list<std::size_t>{1016, 1017, 1018, 1019, 1022, 1036, 1037})
        line(n) = "1";
    line(4442) = "60";
    for (std::size_t k = 0; k < 100; ++k)
        line(4444 + 7 * k) = "";
    return lines;
}

std::string crlfFile(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const auto &l : lines)
        bytes += l + "\r\n";
    return bytes;
}

namespace {

std::vector<std::string> splitCrlf(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start) + " (no CR LF)");
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace

std::string firstDifference(const std::string &actual, const std::string &expected)
{
    if (actual == expected)
        return {};
    const auto got = splitCrlf(actual);
    const auto want = splitCrlf(expected);
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? "\"" + got[i] + "\"" : "(no line)";
        const std::string w = i < want.size() ? "\"" + want[i] + "\"" : "(no line)";
        if (g != w)
            return "line " + std::to_string(i + 1) + ": got " + g + ", want " + w;
    }
    return "same lines, different bytes";
}
