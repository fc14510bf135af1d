// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/picturedescriptions.h"

#include <optional>
#include <string>

#include "files/fileerror.h"
#include "files/plainfile.h"

namespace render {

namespace {

// Problems beyond these are counted, not listed: a garbage file would
// otherwise give one per line.
constexpr std::size_t kMostProblemsListed = 8;

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int more = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte's top bits tell how many bytes follow, and its low bits begin the code
        // point. min is the smallest code point that needs a sequence of this length.
        if ((b & 0xe0) == 0xc0) {
            more = 1, min = 0x80, code = b & 0x1f;
        } else if ((b & 0xf0) == 0xe0) {
            more = 2, min = 0x800, code = b & 0x0f;
        } else if ((b & 0xf8) == 0xf0) {
            more = 3, min = 0x10000, code = b & 0x07;
        } else {
            // 80 to BF hex can only continue a sequence, and F8 hex and above begin none.
            return false;
        }
        // The sequence's last byte lies inside the string.
        if (i + more >= s.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xc0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 29 hex = E9 hex.
            code = (code << 6) | (c & 0x3f);
        }
        // C0 80 hex decodes to 0, below its min of 80 hex, and is refused here although both bytes
        // have the right form.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += more + 1;
    }
    return true;
}

// The cast matters where char is signed: bytes from 80 hex up would be negative there, and every
// non-ASCII letter would count as a control character.
bool hasControl(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

}  // namespace

// The view points into the map's own string, so it holds only while that entry exists.
std::string_view PictureDescriptions::of(std::string_view file) const
{
    const auto at = byFile.find(file);
    return at == byFile.end() ? std::string_view{} : std::string_view(at->second);
}

PictureDescriptions parsePictureDescriptions(std::string_view text)
{
    PictureDescriptions read;
    // A bad line costs only itself: it is reported or counted here, and parsing goes on with the
    // next.
    std::size_t unlisted = 0;
    const auto problem = [&](std::size_t line, const std::string &what) {
        if (read.problems.size() < kMostProblemsListed)
            read.problems.push_back("line " + std::to_string(line) + ": " + what);
        else
            ++unlisted;
    };
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first line's file name, and no lookup would
    // find it.
    if (text.starts_with(kBom))
        text.remove_prefix(kBom.size());

    std::size_t number = 0;
    while (!text.empty()) {
        // Blank lines count too, so the numbers in the problems match those an editor shows.
        ++number;
        // A line ends in CR LF, LF or a CR alone (an old Mac editor's).
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        if (line.empty())
            continue;
        // Checked before the line is split, so the file names quoted in later problems are valid
        // UTF-8.
        if (!isUtf8(line)) {
            problem(number, "not UTF-8 text");
            continue;
        }
        // Only the first tab separates; a second one stays in the text, where hasControl finds it.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            problem(number, "no tab between the file name and the text");
            continue;
        }
        const std::string_view file = line.substr(0, tab);
        const std::string_view said = line.substr(tab + 1);
        if (file.empty()) {
            problem(number, "no file name before the tab");
            continue;
        }
        if (said.empty()) {
            problem(number, "no text after the tab for " + std::string(file));
            continue;
        }
        if (hasControl(file) || hasControl(said)) {
            problem(number, "a control character (a second tab?) in the line for " + std::string(file));
            continue;
        }
        // emplace leaves an existing entry untouched and returns false in second.
        if (!read.byFile.emplace(std::string(file), std::string(said)).second)
            problem(number, std::string(file) + " is described twice; the first line is kept");
    }
    // This comes on top of the listed ones: 11 bad lines give 8 entries and "and 3 more lines left
    // out".
    if (unlisted > 0)
        read.problems.push_back("and " + std::to_string(unlisted) + " more lines left out");
    return read;
}

PictureDescriptions readPictureDescriptions(const std::filesystem::path &file)
{
    // No file (or no pictures folder): the pictures have no descriptions.
    PictureDescriptions none;
    try {
        const std::optional<std::string> text = files::readSmallFile(file, kMostDescriptionBytes);
        // The parser copies names and texts into strings of its own, so the result outlives the
        // text read here.
        return text ? parsePictureDescriptions(*text) : none;
    } catch (const files::FileError &e) {
        none.problems.push_back(e.what());
        return none;
    }
}

}  // namespace render
