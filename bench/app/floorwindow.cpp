// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The floor that the program is measured against: a bare Qt window of the
// program's size, with nothing in it and nothing behind it; or, given a
// picture file, showing that picture at its top-left corner as the program
// shows its first one.
//
// Usage: floor_window [PICTURE]

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(302, 235);  // the program's window once it has started
    if (argc > 1) {
        auto *picture = new QLabel(&window);
        picture->setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
        picture->setGeometry(0, 0, picture->pixmap().width(), picture->pixmap().height());
    }
    window.show();
    return QApplication::exec();
}
