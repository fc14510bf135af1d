// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace playerdata {

// An input/output failure of the player-data files: the program's code (2, 3,
// 4, 5, 106, or the system's own code) and the message its table gives for it,
// in UTF-8; what() is the message, exactly as users know it. detail() names
// what was wrong and where (the file and the system's reason, or the line and
// text of a bad number) for logs and developers.
class InOutError : public std::runtime_error {
public:
    // Code of a file that is not there.
    static constexpr int kFileNotFound = 2;
    // Code of a number line that is not a number.
    static constexpr int kInvalidNumber = 106;

    explicit InOutError(int code, std::string detail = {}, std::string reason = {});

    int code() const noexcept { return m_code; }
    const std::string &detail() const noexcept { return m_detail; }
    // The system's own words for what went wrong ("No space left on device"),
    // in UTF-8; empty when the failure was no system call's (a bad number).
    const std::string &reason() const noexcept { return m_reason; }

    // The table's message for code, e.g. 2 -> "ﾌｧｲﾙが見つかりません", 112 -> "I/O ｴﾗｰ (112)".
    static std::string messageFor(int code);

private:
    int m_code;
    std::string m_detail;
    std::string m_reason;
};

}  // namespace playerdata
