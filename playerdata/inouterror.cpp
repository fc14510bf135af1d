// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/inouterror.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "folders/diskfull.h"

namespace playerdata {

namespace {

// Turns a numeric input/output code into the text an InOutError shows: the constructor looks the
// code up in a fixed table through messageFor and hands the result to std::runtime_error, so
// detail and reason never appear in what().
struct CodeMessage {
    int code;
    std::string_view message;
};

// The messages users of the earlier program already know, byte for byte.
constexpr std::array<CodeMessage, 7> kMessages{{
    {2, "ﾌｧｲﾙが見つかりません"},
    {3, "不正なﾌｧｲﾙ名です"},
    {4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
    {5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
    {100, "ﾌｧｲﾙの末尾以降を読み込みました"},
    {101, folders::kDiskFullText},
    {InOutError::kInvalidNumber, "入力値が数値ではありません"},
}};

}  // namespace

// The base is built before the members, which works because messageFor is static and reads only
// its argument and the table.
InOutError::InOutError(int code, std::string detail, std::string reason)
    : std::runtime_error(messageFor(code))
    , m_code(code)
    , m_detail(std::move(detail))
    , m_reason(std::move(reason))
{
}

std::string InOutError::messageFor(int code)
{
    const auto *known
        = std::find_if(kMessages.begin(), kMessages.end(), [code](const CodeMessage &m) { return m.code == code; });
    if (known != kMessages.end())
        return std::string(known->message);
    // A code without an entry keeps its number in the text.
    return "I/O ｴﾗｰ (" + std::to_string(code) + ")";
}

}  // namespace playerdata
