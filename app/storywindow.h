// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "app/errorbox.h"
#include "offthread/job.h"
#include "session/storysession.h"
#include "sound/wavemixer.h"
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
    // The title while a close waits for the player data to be written; %1 is
    // the program's title.
    static inline const QString kClosingTitle = QStringLiteral("%1 (ﾌﾟﾚｲﾔｰﾃﾞｰﾀを保存しています…)");
    // The window's font (the captions' too) at a zoom.
    static QFont designFont(int zoom = 1);

    // Builds the controls, starts the frame timer, then starts the session:
    // a start-up failure is shown in the error box, and the window stays at
    // its designed size and colour with the story still playing.
    explicit StoryWindow(std::unique_ptr<session::StorySession> session, QWidget *parent = nullptr);
    // The same with the session taken from `startSession` once the controls
    // are built: whatever it waits for is waited for beside them. What it
    // throws leaves the constructor, and the window is never shown.
    using SessionStart = std::function<std::unique_ptr<session::StorySession>()>;
    explicit StoryWindow(const SessionStart &startSession, QWidget *parent = nullptr);
    ~StoryWindow() override;

    // The sound output, opened by `open` (on a thread of its own wherever the
    // build has threads) once the window's first frame is on screen, and
    // handed to the session on the window's thread: the window and its first
    // picture never wait for the sound server. What the session plays before
    // then waits for it. Without an output, `failed` is told why, on the
    // window's thread, and nothing is heard from then on. Once, after show().
    using OutputOpen = std::function<std::unique_ptr<sound::WaveMixer>()>;
    using OutputFailed = std::function<void(std::exception_ptr)>;
    void openSoundOutput(OutputOpen open, OutputFailed failed);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // While the reset question is open, or a reset is being written and
    // told, the window stays until that is over, and then closes.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void start();
    void showScene();
    void tick();
    void askReset(session::Reset reset, const QString &question);
    void confirmReset(session::Reset reset, const QString &question);
    void resetWritten(const session::ResetOutcome &outcome);
    void resetTold();
    void finishResetAsTheProgramQuits();
    void showClosing();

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
    // Where a reset key's work stands; a close waits until it is over.
    enum class ResetPhase {
        None,
        Asking,  // the question is open
        Writing,  // answered Yes: the session writes the data
        Telling,  // written: the boxes that tell how it went are open
    };
    ResetPhase m_resetPhase = ResetPhase::None;
    // The window was closed while a reset's work was not over.
    bool m_closeAsked = false;

    // What opening the sound output gave.
    struct OpenedOutput {
        std::unique_ptr<sound::WaveMixer> mixer;  // null when it failed
        std::exception_ptr failure;
    };
    // Last, so that it goes first: a window closed while its output opens
    // waits for the opening, and the session is never handed it.
    offthread::Job<OpenedOutput> m_outputOpening;
};
