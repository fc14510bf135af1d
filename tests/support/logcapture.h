// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

// Collects the program's log lines while it lives (those of the thread that
// logs on the window's behalf: the tests' own).
class LogCapture {
public:
    LogCapture()
        : m_previous(qInstallMessageHandler(&LogCapture::take))
    {
        s_lines = &m_lines;
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    // Whether a line holds every one of the parts.
    bool has(std::initializer_list<QString> parts) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const QString &line) {
            return std::all_of(parts.begin(), parts.end(), [&](const QString &part) { return line.contains(part); });
        });
    }
    // How many lines hold `text`.
    qsizetype count(const QString &text) const
    {
        return std::count_if(m_lines.begin(), m_lines.end(), [&](const QString &line) { return line.contains(text); });
    }

private:
    static void take(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        if (s_lines)
            s_lines->push_back(text);
    }
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};
