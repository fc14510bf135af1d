// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The floor that the program is measured against: a bare Qt window of the
// program's size, with nothing in it and nothing behind it.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(302, 235);  // the program's window once it has started
    window.show();
    return QApplication::exec();
}
