// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Keeps a held key's repeats from every window of the program: a repeat never
// opens a question and never answers one. Without it, holding Enter opened the
// reset question and a repeat a moment later pressed its default button, Yes,
// again and again. The keys' own actions ignore marked repeats already; the
// boxes' buttons do not, and an unmarked repeat (below) reaches both. Installed
// on the application, it judges each key event once, as it reaches its window,
// and the shortcut check where it is sent, before a window's key action runs.
class HeldKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The last key release that was not marked as a repeat. X11 repeats a key
    // as a release and a press with the same time; when the pair arrives just
    // as another window takes the focus (the question box opening, or closing),
    // the toolkit can fail to mark it, and the equal times give it away.
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};
