// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAction>

// One of the window's keys: an action with an object name (how the tests
// find it), a text that says what it does, and the keys as the key list (F1)
// names them. The list is drawn from the window's actions themselves, so it
// cannot tell of a key the window does not have.
class KeyAction : public QAction {
    Q_OBJECT
public:
    KeyAction(const QString &name, const QString &keysShown, const QString &text, QObject *parent)
        : QAction(text, parent)
        , m_keysShown(keysShown)
    {
        setObjectName(name);
    }

    // The keys as a reader finds them on the keyboard ("スペース, →"): the
    // shortcuts themselves hold every modifier that is let through as well.
    const QString &keysShown() const { return m_keysShown; }

private:
    QString m_keysShown;
};
