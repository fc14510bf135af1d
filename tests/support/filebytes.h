// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

// Files as tests see them: whole, byte for byte, nothing converted.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The file's bytes; throws when it cannot be read.
inline std::string readBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file's bytes, or nothing when there is no file to read.
inline std::optional<std::string> bytesIfAny(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path &file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

// The names in folder, sorted, one a line, to see that nothing was left behind.
inline std::string folderListing(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto &name : names)
        listing += name + "\n";
    return listing;
}

// A text file of CR LF lines, taken apart.
struct CrlfLines {
    std::vector<std::string> lines;  // without their CR LF
    std::string unterminated;  // what follows the last CR LF
};

inline CrlfLines splitCrlf(const std::string &bytes)
{
    CrlfLines split;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        split.lines.push_back(bytes.substr(start, end - start));
    split.unterminated = bytes.substr(start);
    return split;
}

// The lines joined, each ending in CR LF.
inline std::string crlfFile(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const auto &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Where two CR LF files first differ, as "line N: got "...", want "..."";
// empty when they are equal. Keeps a failure's report short.
inline std::string firstDifference(const std::string &actual, const std::string &expected)
{
    if (actual == expected)
        return {};
    auto linesOf = [](const std::string &bytes) {
        CrlfLines split = splitCrlf(bytes);
        if (!split.unterminated.empty())
            split.lines.push_back(split.unterminated + " (no CR LF)");
        return split.lines;
    };
    const auto got = linesOf(actual);
    const auto want = linesOf(expected);
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? "\"" + got[i] + "\"" : "(no line)";
        const std::string w = i < want.size() ? "\"" + want[i] + "\"" : "(no line)";
        if (g != w)
            return "line " + std::to_string(i + 1) + ": got " + g + ", want " + w;
    }
    return "same lines, different bytes";
}

// 成績.txt as every reset writes it: "★ソルベーナ ver1.0" in Shift-JIS, then
// two empty lines, every line ending in CR LF.
inline const std::string kResultsFileBytes("\x81\x9a\x83\x5c\x83\x8b\x83\x78\x81\x5b\x83\x69 ver1.0\r\n\r\n\r\n");
