// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/playerfile.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <span>
#include <tuple>
#include <type_traits>
#include <variant>

#include "playerdata/lineendprobe.h"
#include "playerdata/playerdata.h"
#include "playerdata/textreader.h"

namespace playerdata {

namespace {

// Where one line's value lives: a text, a number or a byte-table entry. The
// kind of line follows from the type, so a row cannot name the wrong kind.
using FieldRef = std::variant<std::string *, std::int32_t *, std::uint8_t *>;
using ConstFieldRef = std::variant<const std::string *, const std::int32_t *, const std::uint8_t *>;

template <class T>
auto refTo(T &value)
{
    if constexpr (std::is_const_v<T>)
        return ConstFieldRef(&value);
    else
        return FieldRef(&value);
}

// `count` consecutive lines of the file; line i of the row holds the value
// at(data, i). Both accessors come from one generic getter, so the reader's
// and the writer's view of a row are the same by construction.
struct FileLines {
    std::size_t count;
    FieldRef (*at)(PlayerData &, std::size_t);
    ConstFieldRef (*atConst)(const PlayerData &, std::size_t);
};

template <class Get>
constexpr FileLines lines(std::size_t count, Get)
{
    return {count, [](PlayerData &d, std::size_t i) { return Get{}(d, i); },
            [](const PlayerData &d, std::size_t i) { return Get{}(d, i); }};
}

// One line: a single field of the record.
template <auto Member>
constexpr FileLines field()
{
    return lines(1, [](auto &d, std::size_t) { return refTo(d.record.*Member); });
}

// One line per entry of a table field, entry 0 first.
template <auto Member>
constexpr FileLines table()
{
    using Table = std::remove_cvref_t<decltype(std::declval<PlayerRecord>().*Member)>;
    return lines(std::tuple_size_v<Table>, [](auto &d, std::size_t i) { return refTo((d.record.*Member)[i]); });
}

constexpr FileLines extraValue()
{
    return lines(1, [](auto &d, std::size_t) { return refTo(d.extraValue); });
}

// nums3 and nums4 in pairs: entry i of nums3, then entry i of nums4.
constexpr FileLines nums3AndNums4()
{
    return lines(2 * PlayerRecord::kSmallTable, [](auto &d, std::size_t i) {
        auto &table = i % 2 == 0 ? d.record.nums3 : d.record.nums4;
        return refTo(table[i / 2]);
    });
}

constexpr std::array kBedValues{&HospitalBed::val1, &HospitalBed::val2, &HospitalBed::val3,
                                &HospitalBed::val4, &HospitalBed::val5, &HospitalBed::val6};
constexpr std::size_t kLinesPerBed = 1 + kBedValues.size();  // the name, then the values

// Every bed in turn: its name, then val1 to val6.
constexpr FileLines beds()
{
    return lines(PlayerRecord::kBedCount * kLinesPerBed, [](auto &d, std::size_t i) {
        auto &bed = d.record.bed[i / kLinesPerBed];
        const std::size_t line = i % kLinesPerBed;
        return line == 0 ? refTo(bed.name) : refTo(bed.*kBedValues[line - 1]);
    });
}

// The file, top to bottom.
constexpr std::array kFileLines{
    field<&PlayerRecord::name>(),  // line 1
    field<&PlayerRecord::money>(),  // 2
    field<&PlayerRecord::lv>(),  // 3
    field<&PlayerRecord::knowledge>(),  // 4
    field<&PlayerRecord::dexterity>(),  // 5
    field<&PlayerRecord::spirit>(),  // 6
    field<&PlayerRecord::explore>(),  // 7
    field<&PlayerRecord::action>(),  // 8
    field<&PlayerRecord::action_max>(),  // 9
    field<&PlayerRecord::hygiene>(),  // 10
    field<&PlayerRecord::exp>(),  // 11
    field<&PlayerRecord::fame>(),  // 12
    field<&PlayerRecord::day>(),  // 13
    field<&PlayerRecord::val8>(),  // 14
    table<&PlayerRecord::nums1>(),  // 15-1014
    table<&PlayerRecord::flags2>(),  // 1015-2014
    table<&PlayerRecord::flags1>(),  // 2015-3014
    field<&PlayerRecord::val10>(),  // 3015
    field<&PlayerRecord::val11>(),  // 3016
    field<&PlayerRecord::val12>(),  // 3017
    field<&PlayerRecord::val9>(),  // 3018
    field<&PlayerRecord::point>(),  // 3019
    field<&PlayerRecord::val13>(),  // 3020
    table<&PlayerRecord::nums2>(),  // 3021-3030
    field<&PlayerRecord::val3>(),  // 3031
    field<&PlayerRecord::val2>(),  // 3032
    field<&PlayerRecord::val4>(),  // 3033
    field<&PlayerRecord::clear1>(),  // 3034
    field<&PlayerRecord::clear2>(),  // 3035
    field<&PlayerRecord::clear3>(),  // 3036
    table<&PlayerRecord::ending>(),  // 3037-4036
    field<&PlayerRecord::val5>(),  // 4037
    field<&PlayerRecord::val6>(),  // 4038
    field<&PlayerRecord::val7>(),  // 4039
    table<&PlayerRecord::flags3>(),  // 4040-4139
    field<&PlayerRecord::val14>(),  // 4140
    extraValue(),  // 4141
    table<&PlayerRecord::flags4>(),  // 4142-4241
    nums3AndNums4(),  // 4242-4441
    field<&PlayerRecord::day_max>(),  // 4442
    field<&PlayerRecord::val1>(),  // 4443
    beds(),  // 4444-5143
    field<&PlayerRecord::bed_max>(),  // 5144
    field<&PlayerRecord::ward_hygiene>(),  // 5145
};

static_assert(std::accumulate(kFileLines.begin(), kFileLines.end(), std::size_t{0},
                              [](std::size_t sum, const FileLines &row) { return sum + row.count; })
                  == kPlayerFileLines,
              "the line table must cover the whole file");

// A byte-table entry keeps the low 8 bits: 300 gives 44, -1 gives 255.
std::uint8_t lowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

struct ReadValue {
    TextReader &reader;
    void operator()(std::string *text) const { *text = reader.readText(); }
    void operator()(std::int32_t *number) const { *number = reader.readNumber(); }
    void operator()(std::uint8_t *entry) const { *entry = lowByte(reader.readNumber()); }
};

struct WriteValue {
    std::string &out;
    void operator()(const std::string *text) const { out += *text; }
    void operator()(const std::int32_t *number) const { appendDecimal(*number); }
    void operator()(const std::uint8_t *entry) const { appendDecimal(*entry); }

    void appendDecimal(std::int32_t number) const
    {
        std::array<char, 12> digits{};  // "-2147483648" and room to spare
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        out.append(digits.data(), end);
    }
};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kTypicalFileSize = 16 * 1024;  // a reset record is 15344 bytes

}  // namespace

bool readPlayerFile(std::string_view bytes, PlayerData &data)
{
    BytesInput file(bytes);
    return readPlayerFile(file, data);
}

bool readPlayerFile(InputFile &file, PlayerData &data, LineEnd *lineEnd)
{
    LineEndProbe probed(file, kPlayerFileLines);
    if (lineEnd)
        *lineEnd = probed.lineEnd();
    TextReader reader(probed, probed.lineEnd());
    for (const FileLines &row : kFileLines) {
        for (std::size_t i = 0; i < row.count; ++i) {
            std::visit(ReadValue{reader}, row.at(data, i));
            reader.skipLine();
        }
    }
    return !reader.leftUnread();
}

std::string writePlayerFile(const PlayerData &data)
{
    std::string out;
    out.reserve(kTypicalFileSize);
    for (const FileLines &row : kFileLines) {
        for (std::size_t i = 0; i < row.count; ++i) {
            std::visit(WriteValue{out}, row.atConst(data, i));
            out += kLineEnd;
        }
    }
    return out;
}

}  // namespace playerdata
