// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "app/errorbox.h"
#include "session/storysession.h"
#include "app/windowgeometry.h"

class QLabel;
class QTimer;
class CaptionStrip;
class HistoryView;
class KeysOverlay;
class PictureBox;

// The story's window. It builds the controls, forwards presses, keys and the
// frame timer's ticks to the story session, and shows what the session
// reports. It also owns what is the window's own: its geometry (zoom and
// full screen, in WindowGeometry) and the caption history's view.
class StoryWindow : public QWidget, private session::SessionObserver {
    Q_OBJECT
public:
    static inline const QString kDesignFontFamily = QStringLiteral("ＭＳ Ｐゴシック");
    static constexpr QSize kDesignedClientSize{506, 356};
    // The standard dialog frame around this client area is 308 x 260.
    static constexpr QSize kClientSize{302, 235};
    // The picture and the caption strip under it: what full screen centres.
    static constexpr QSize kSceneSize{301, 233};

    // Builds the controls, starts the frame timer, then starts the session:
    // a start-up failure is shown in the error box, and the window stays at
    // its designed size and colour with the story still playing.
    explicit StoryWindow(std::unique_ptr<session::StorySession> session, QWidget *parent = nullptr);
    ~StoryWindow() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // While a reset is being written the window stays until it is written.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void start();
    void showScene();
    void tick();
    void askReset(session::Reset reset, const QString &question);
    void confirmReset(session::Reset reset, const QString &question);
    void startReset(session::Reset reset);
    void resetWritten();

    void escape();
    void lookBack(int lines);
    void showKeys();
    void showHistory();
    // Lays the controls out at the zoom in force on the stage's place.
    void layOut(int zoom, const QRect &stage);
    void setWindowColour(const QColor &colour);

    // session::SessionObserver
    void captionChanged(std::string_view text) override;
    void coloursChanged(story::Colour colour) override;
    void framesWanted() override;
    void historyChanged() override;

    std::unique_ptr<session::StorySession> m_session;
    // The controls (children of the window, which deletes them).
    QWidget *m_stage = nullptr;  // picture, caption and bullet at the zoom in force
    PictureBox *m_picture = nullptr;
    CaptionStrip *m_caption = nullptr;
    QLabel *m_bullet = nullptr;
    HistoryView *m_historyView = nullptr;
    KeysOverlay *m_keysOverlay = nullptr;
    QTimer *m_frameTimer = nullptr;
    errorbox::Guard m_failures;  // the start's and the frames' failures, each shown once

    WindowGeometry m_geometry{*this, kSceneSize, [this](int zoom, const QRect &stage) { layOut(zoom, stage); }};
    // A wheel's turn not yet a whole notch (a touchpad sends parts of one):
    // with Ctrl, for the zoom; without, for the history.
    int m_zoomWheelAngle = 0;
    int m_historyWheelAngle = 0;
    // A reset key pressed while a reset was being written: its question
    // comes once that one is written and told. The newest press only.
    struct WaitingReset {
        session::Reset reset;
        QString question;
    };
    std::optional<WaitingReset> m_waitingReset;
    // The window was closed while a reset was being written.
    bool m_closeWhenWritten = false;
};
