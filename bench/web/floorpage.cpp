// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The floor of the browser page's benchmark: one bare Qt window covering the
// page, showing the story's first picture drawn with QPainter at the largest
// whole zoom that fits, centred as the story's scene is, and the other
// picture at each press. Nothing else: no sound, no font, no stored data.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// The story's scene: the picture (300 x 200) and the caption strip under it.
constexpr QSize kScene{301, 233};
constexpr QSize kPicture{300, 200};

class FloorWindow : public QWidget
{
public:
    FloorWindow()
        : m_pictures{QImage(QStringLiteral("/app/cg/00.bmp")), QImage(QStringLiteral("/app/cg/01.bmp"))}
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const int zoom = std::max(1, std::min(width() / kScene.width(), height() / kScene.height()));
        const QPoint at((width() - kScene.width() * zoom) / 2, (height() - kScene.height() * zoom) / 2);
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawImage(QRect(at, kPicture * zoom), m_pictures[m_shown]);
    }

    void mousePressEvent(QMouseEvent *) override
    {
        m_shown = 1 - m_shown;
        update();
    }

private:
    QImage m_pictures[2];
    int m_shown = 0;
};

}  // namespace

int main(int argc, char **argv)
{
    // A page's event loop is the browser's: main returns and the window
    // lives on, as in the program's page.
    static int argumentCount = argc;
    auto *app = new QApplication(argumentCount, argv);
    auto *window = new FloorWindow;
    window->showFullScreen();
    static_cast<void>(app);
    return 0;
}
