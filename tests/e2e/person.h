// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

// A person at the test display: mouse and keyboard through the X server's
// test extension (xdotool), exactly as real input arrives.
class Person {
public:
    explicit Person(const QString &display)
        : m_display(display)
    {
    }

    enum class Button {
        Left = 1,
        Middle = 2,
        Right = 3
    };
    // Presses and releases a button at a point on the screen, `count` times
    // in quick succession (2 is a double click), or gapMs apart. The presses
    // come from one command: their spacing does not depend on how quickly
    // the machine starts a program.
    void click(QPoint screen, Button button = Button::Left, int count = 1, int gapMs = -1) const;
    // Gives a window the keyboard focus and types a key (xdotool's key names,
    // e.g. "Return", "Escape", "alt+n").
    void key(unsigned window, const QString &name) const;
    // Turns the mouse wheel over a point on the screen, `notches` steps away
    // from the person (towards, when negative), holding Ctrl meanwhile.
    void ctrlWheel(QPoint screen, int notches) const;
    // Gives a window the keyboard focus and types keys one after another,
    // gapMs apart, wherever the focus goes meanwhile.
    void keys(unsigned window, const QStringList &names, int gapMs) const;
    // Gives a window the keyboard focus and rests a finger on a key for a
    // while: the X server repeats the key meanwhile, as it does for a person.
    void hold(unsigned window, const QString &name, int ms) const;

private:
    void xdotool(const QStringList &arguments) const;
    QString m_display;
};
