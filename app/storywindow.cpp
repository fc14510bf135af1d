// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/storywindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

#include "app/accessibility.h"
#include "app/apptitle.h"
#include "app/captionstrip.h"
#include "app/confirmbox.h"
#include "app/errorbox.h"
#include "app/firstframe.h"
#include "app/historyview.h"
#include "app/keyaction.h"
#include "app/keysoverlay.h"
#include "app/picturebox.h"
#if defined(__EMSCRIPTEN__)
#include "app/webfiles.h"
#endif
#include "app/startuptrace.h"

namespace {

// The caption strip's colours, from the window's design.
constexpr QColor kCaptionBackground{198, 224, 244};
constexpr QColor kCaptionText{128, 128, 128};
constexpr int kFontPixelHeight = 15;
// Where the controls lie in the window's design, at 1x.
constexpr QRect kPictureRect{0, 0, 300, 200};
constexpr QRect kCaptionRect{0, 200, 301, 33};
constexpr QRect kBulletRect{304, 216, 17, 15};
// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

// The whole notches in `angle` after adding `turn` to it (up positive), taken
// out of it: a touchpad's small steps add up to a notch.
int takeNotches(int &angle, int turn)
{
    angle += turn;
    const int notches = angle / kWheelNotch;
    angle -= notches * kWheelNotch;
    return notches;
}

}  // namespace

QFont StoryWindow::designFont(int zoom)
{
    QFont font(StoryWindow::kDesignFontFamily);
    font.setPixelSize(kFontPixelHeight * zoom);
    font.setBold(true);
    return font;
}

namespace {

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The key with any modifiers: Shift+Enter is Enter, and the keypad's Enter
// (which the shortcut map also tries without its keypad mark) is Enter too.
QList<QKeySequence> withAnyModifiers(std::initializer_list<Qt::Key> keys)
{
    static constexpr Qt::KeyboardModifier kModifiers[]
        = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
    QList<QKeySequence> sequences;
    for (Qt::Key key : keys) {
        for (unsigned combination = 0; combination < (1u << std::size(kModifiers)); ++combination) {
            Qt::KeyboardModifiers modifiers;
            for (std::size_t m = 0; m < std::size(kModifiers); ++m)
                if (combination & (1u << m))
                    modifiers |= kModifiers[m];
            sequences << QKeySequence(QKeyCombination(modifiers, key));
        }
    }
    return sequences;
}

}  // namespace

StoryWindow::StoryWindow(std::unique_ptr<session::StorySession> session, QWidget *parent)
    : StoryWindow([&session] { return std::move(session); }, parent)
{
}

StoryWindow::StoryWindow(const SessionStart &startSession, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    installAccessibility();
    startuptrace::mark("accessibility");
    buildControls();
    startuptrace::mark("controls");
    m_session = startSession();
    startuptrace::mark("session started");
    m_session->setObserver(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &StoryWindow::finishResetAsTheProgramQuits);
    start();
}

StoryWindow::~StoryWindow() { m_session->setObserver(nullptr); }

void StoryWindow::openSoundOutput(OutputOpen open, OutputFailed failed)
{
    // Opened beside the first frame, the output (SDL, the sound server's
    // client, their threads and buffers) would take its time and memory from
    // it; a reader's first click comes far later than the few milliseconds
    // it takes to open. At most this long without a frame: a window that is
    // never exposed can still be clicked once it is.
    static constexpr std::chrono::milliseconds kAtLatest{500};
    firstframe::after(
        *this,
        [this, open = std::move(open), failed = std::move(failed)]() mutable {
            auto opening = [open = std::move(open)] {
                OpenedOutput opened;
                try {
                    opened.mixer = open();
                } catch (...) {
                    opened.failure = std::current_exception();
                }
                return opened;
            };
            auto handOver = [this, failed = std::move(failed)](OpenedOutput opened) {
                if (opened.mixer) {
                    m_session->soundOutputOpened(std::move(opened.mixer));
                    startuptrace::mark("sound output handed over");
                    return;
                }
                m_session->soundOutputFailed();
                failed(opened.failure);
            };
            m_outputOpening = offthread::Job<OpenedOutput>::start(std::move(opening), std::move(handOver));
        },
        kAtLatest);
}

void StoryWindow::buildControls()
{
    setWindowTitle(kAppTitle);
    setFont(designFont());
    setWindowColour(palette().color(QPalette::Button));
    m_geometry.loadStoredZoom();
    m_geometry.setSize1x(kDesignedClientSize);

    m_stage = new SceneStage(this);
    m_stage->setObjectName(QStringLiteral("stage"));

    m_caption = new CaptionStrip(QStringLiteral("CLICK  > START"), m_stage);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setFont(designFont());
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_caption->setWordWrap(true);
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::WindowText, kCaptionText);
    m_caption->setPalette(captionPalette);
    setBackground(m_caption, kCaptionBackground);
    // Screen readers read the caption's text as its name; this says what it is.
    m_caption->setAccessibleDescription(QStringLiteral("字幕"));

    m_picture = new PictureBox(m_stage);
    m_picture->setObjectName(QStringLiteral("picture"));

    // Over the picture, hidden until it is opened.
    m_historyView = new HistoryView(m_stage);
    m_historyView->setObjectName(QStringLiteral("history"));
    m_historyView->hide();

    // Over everything, hidden until F1.
    m_keysOverlay = new KeysOverlay(this);
    m_keysOverlay->setObjectName(QStringLiteral("keys"));

    m_bullet = new QLabel(QStringLiteral("●"), m_stage);
    m_bullet->setObjectName(QStringLiteral("bullet"));
    setBackground(m_bullet, Qt::white);

    // A press anywhere on the window is one story click: the stage and the
    // controls let presses through to the window's own handler.
    for (QWidget *control : {m_stage, static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_picture),
                             static_cast<QWidget *>(m_bullet)})
        control->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_frameTimer = new QTimer(this);
    m_frameTimer->setObjectName(QStringLiteral("frames"));
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    m_frameTimer->setInterval(render::kTimerInterval);
    connect(m_frameTimer, &QTimer::timeout, this, &StoryWindow::tick);
    m_frameTimer->start();

    addCommands();
    m_geometry.apply();
    m_geometry.centre();
}

void StoryWindow::addCommands()
{
    // Every key of the window, in the order the key list (F1) shows them.
    struct Command {
        const char *name;
        QString keysShown;
        QString text;
        QList<QKeySequence> keys;
        std::function<void()> run;
    };
    // The zoom keys are the window's, or the host's own (a browser's, after
    // which the page fits the picture to its new size): the list says which.
    struct ZoomTexts {
        QString in, out, reset;
    };
    const ZoomTexts zoom = m_geometry.zoomKeysAreOurs()
                               ? ZoomTexts{QStringLiteral("拡大する（Ctrl とホイールでも）"),
                                           QStringLiteral("縮小する"), QStringLiteral("元の大きさに戻す")}
                               : ZoomTexts{QStringLiteral("ブラウザで拡大する（絵も合わせ直す）"),
                                           QStringLiteral("ブラウザで縮小する"),
                                           QStringLiteral("ブラウザの大きさを元に戻す")};
    const auto zoomKeys = [this](QList<QKeySequence> keys) {
        return m_geometry.zoomKeysAreOurs() ? keys : QList<QKeySequence>{};
    };
    const Command commands[] = {
        // The story's own key: exactly a click (the same sound, refused during
        // the brick animation and after the last step; with the history open
        // it only closes it).
        {"advance",
         QStringLiteral("スペース, →"),
         QStringLiteral("物語を進める（クリックと同じ）"),
         {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Right)},
         [this] { m_session->press(); }},
        // The history's keys open it or scroll it.
        {"historyBack",
         QStringLiteral("↑"),
         QStringLiteral("字幕の履歴を開く・一行さかのぼる"),
         {QKeySequence(Qt::Key_Up)},
         [this] { lookBack(1); }},
        {"historyPageBack",
         QStringLiteral("Page Up"),
         QStringLiteral("字幕の履歴を開く・一画面さかのぼる"),
         {QKeySequence(Qt::Key_PageUp)},
         [this] { lookBack(m_historyView->pageLines()); }},
        {"historyForward",
         QStringLiteral("↓"),
         QStringLiteral("履歴を一行先へ（最後で閉じる）"),
         {QKeySequence(Qt::Key_Down)},
         [this] { m_session->scrollHistory(1); }},
        {"historyPageForward",
         QStringLiteral("Page Down"),
         QStringLiteral("履歴を一画面先へ（最後で閉じる）"),
         {QKeySequence(Qt::Key_PageDown)},
         [this] { m_session->scrollHistory(m_historyView->pageLines()); }},
        // Ctrl+= is Ctrl+Plus without Shift on keyboards that put + above =.
        {"zoomIn", QStringLiteral("Ctrl + ＋"), zoom.in,
         zoomKeys(QKeySequence::keyBindings(QKeySequence::ZoomIn) << QKeySequence(Qt::CTRL | Qt::Key_Equal)),
         [this] { m_geometry.zoomBy(render::ZoomStep::In); }},
        {"zoomOut", QStringLiteral("Ctrl + −"), zoom.out, zoomKeys(QKeySequence::keyBindings(QKeySequence::ZoomOut)),
         [this] { m_geometry.zoomBy(render::ZoomStep::Out); }},
        {"zoomReset",
         QStringLiteral("Ctrl + 0"),
         zoom.reset,
         zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}),
         [this] { m_geometry.zoomBy(render::ZoomStep::Reset); }},
        {"fullScreen",
         QStringLiteral("F11"),
         QStringLiteral("全画面表示にする・戻す"),
         {QKeySequence(Qt::Key_F11)},
         [this] { m_geometry.toggleFullScreen(); }},
        {"escape",
         QStringLiteral("Esc"),
         QStringLiteral("履歴を閉じる・全画面表示をやめる"),
         {QKeySequence(Qt::Key_Escape)},
         [this] { escape(); }},
        // The reset keys; they keep their meaning while the history is open.
        {"gameReset", QStringLiteral("Enter"), QStringLiteral("ゲームデータを初期化する（確認あり）"),
         withAnyModifiers({Qt::Key_Return, Qt::Key_Enter}),
         [this] { askReset(session::Reset::Game, QStringLiteral("初期化しますがよろしいですか？")); }},
        {"fullReset", QStringLiteral("F12"), QStringLiteral("全データを完全初期化する（確認あり）"),
         withAnyModifiers({Qt::Key_F12}),
         [this] {
             askReset(session::Reset::All,
                      QStringLiteral("【!!】全てのゲームデータを完全初期化しますがよろしいですか？\r"
                                     "(※この初期化は、クリア回数やエンディングデータなど全てを初期化するものです。)"));
         }},
#if defined(__EMSCRIPTEN__)
        // A page keeps the player data out of the reader's reach: these keys
        // bring it in and take it out.
        {"bringPlayerFile",
         QStringLiteral("F9"),
         QStringLiteral("前のゲームの my.dat を読み込む"),
         {QKeySequence(Qt::Key_F9)},
         [this] { webfiles::bringPlayerFile(*m_session, this); }},
        {"takePlayerFiles",
         QStringLiteral("F10"),
         QStringLiteral("my.dat と 成績.txt を保存する"),
         {QKeySequence(Qt::Key_F10)},
         [this] { webfiles::takePlayerFiles(*m_session, this); }},
#endif
        {"keys",
         QStringLiteral("F1"),
         QStringLiteral("この一覧を出す"),
         {QKeySequence(Qt::Key_F1)},
         [this] { showKeys(); }},
    };
    for (const Command &command : commands) {
        auto *action = new KeyAction(QString::fromLatin1(command.name), command.keysShown, command.text, this);
        action->setShortcuts(command.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // A held key acts once.
        action->setAutoRepeat(false);
        connect(action, &QAction::triggered, this, command.run);
        addAction(action);
    }
}

void StoryWindow::showKeys()
{
    QList<KeysOverlay::Row> rows;
    for (const QAction *action : actions()) {
        if (const auto *key = qobject_cast<const KeyAction *>(action))
            rows.append({key->keysShown(), key->text()});
    }
    const QPalette strip = m_caption->palette();
    m_keysOverlay->setContents(rows, designFont(), strip.color(QPalette::Window), strip.color(QPalette::WindowText),
                               m_geometry.zoomInForce(), m_stage->geometry());
    m_keysOverlay->popUp();
}

void StoryWindow::start()
{
    // The box for a failed step comes at the step; the rest of start-up is
    // then skipped (designed size and colour), and the story still plays.
    const bool started = m_failures.run([this] { m_session->start(); });
    showScene();
    if (!started)
        return;
    m_geometry.setSize1x(kClientSize);
    m_geometry.apply();
    setWindowColour(Qt::white);
    m_geometry.centre();
}

void StoryWindow::showScene()
{
    m_picture->setPicture(m_session->scene());
    if (m_picture->accessibleName() != m_session->sceneDescription()) {
        m_picture->setAccessibleName(m_session->sceneDescription());
        tellPicture(m_picture);
    }
}

void StoryWindow::tick()
{
    session::StorySession::Frame frame;
    // A failed frame is shown and the timer keeps running.
    m_failures.run([&] { frame = m_session->tick(); });
    if (frame.repaint)
        showScene();
    // A settled scene would only be drawn again pixel for pixel: the timer
    // rests until a new picture or the brick animation wakes it, so an idle
    // program costs next to nothing.
    if (frame.settled)
        m_frameTimer->stop();
}

void StoryWindow::framesWanted()
{
    if (!m_frameTimer->isActive())
        m_frameTimer->start();
}

void StoryWindow::askReset(session::Reset reset, const QString &question)
{
    // The click is heard whatever the answer, also when the question waits.
    m_session->playClick();
    if (m_resetPhase != ResetPhase::None) {
        // Asked now, the question would be answered before the reader knew
        // how the first reset went; refused, the key would seem lost. It is
        // asked once the first is written and told, as keys pressed during
        // a busy handler are taken after it.
        m_waitingReset = WaitingReset{reset, question};
        return;
    }
    confirmReset(reset, question);
}

void StoryWindow::confirmReset(session::Reset reset, const QString &question)
{
    m_resetPhase = ResetPhase::Asking;
    confirmbox::ask(question, this, [this, reset](bool yes) {
        m_resetPhase = ResetPhase::None;
        // A question answered once the sound output has failed, and the
        // program is to end after its box: the data stays as it was.
        if (!yes || m_session->soundOutput() == sound::EffectOutput::State::Failed) {
            if (m_closeAsked)
                close();
            return;
        }
        // Written off the window's thread while the frames and the story go
        // on; the window hears of the end on its own thread.
        m_resetPhase = ResetPhase::Writing;
        m_session->startReset(reset, [this](const session::ResetOutcome &outcome) { resetWritten(outcome); });
        if (m_closeAsked)
            showClosing();
    });
}

void StoryWindow::resetWritten(const session::ResetOutcome &outcome)
{
    // Until the reader has closed the boxes that tell how it went, the
    // reset is not over: a close or a waiting question comes after them.
    m_resetPhase = ResetPhase::Telling;
    if (!outcome.keptCopyNotice.isEmpty())
        errorbox::inform(outcome.keptCopyNotice);
    if (outcome.failure)
        errorbox::showFailure(outcome.failure);
    errorbox::afterBoxes([window = QPointer<StoryWindow>(this)] {
        if (window)
            window->resetTold();
    });
}

void StoryWindow::resetTold()
{
    m_resetPhase = ResetPhase::None;
    if (m_closeAsked) {
        close();
        return;
    }
    if (const std::optional<WaitingReset> waiting = std::exchange(m_waitingReset, std::nullopt))
        confirmReset(waiting->reset, waiting->question);
}

// Told just before the program quits. Quitting through the window has
// waited for the reset already; a desktop session that ends has not. On
// Windows the toolkit says so from within the system's last word to the
// program (WM_ENDSESSION), and once that returns the system may end the
// process at any moment, without the session's own wait at its end: the
// writing is finished here, on the spot. Nobody is left to read a box, so
// a failure goes to the log.
void StoryWindow::finishResetAsTheProgramQuits()
{
    if (!m_session->resetBeingWritten())
        return;
    qInfo("mokemoke: the program is quitting: writing the player data first");
    const session::ResetOutcome outcome = m_session->finishReset();
    m_resetPhase = ResetPhase::None;
    if (!outcome.keptCopyNotice.isEmpty())
        qInfo("mokemoke: %s", qUtf8Printable(outcome.keptCopyNotice));
    if (outcome.failure)
        qWarning("mokemoke: %s", qUtf8Printable(errorbox::failureText(outcome.failure)));
}

void StoryWindow::closeEvent(QCloseEvent *event)
{
    if (m_resetPhase != ResetPhase::None) {
        // Quitting now would drop the question's answer, or leave the reader
        // without word of how the reset went (the data itself would still be
        // written: the session waits for it as it ends). The window closes
        // once the question is answered and the reset written and told.
        m_closeAsked = true;
        m_waitingReset.reset();
        if (m_resetPhase == ResetPhase::Asking) {
            qInfo("mokemoke: closing once the question is answered");
        } else if (m_resetPhase == ResetPhase::Writing) {
            qInfo("mokemoke: closing once the player data is written");
            showClosing();
        }
        // While the boxes that tell how it went are open, they are the sign.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void StoryWindow::showClosing()
{
    // A close that waits must be seen to wait: the title says why the
    // window stays, and the pointer over it that the program is busy.
    setWindowTitle(kClosingTitle.arg(kAppTitle));
    setCursor(Qt::BusyCursor);
}

void StoryWindow::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_session->press();
}

void StoryWindow::captionChanged(std::string_view text)
{
    m_caption->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // The story is told in this strip: a screen reader is told of every line,
    // and the focus stays where it is.
    tellCaption(m_caption);
}

void StoryWindow::coloursChanged(story::Colour colour)
{
    const QColor c = colour == story::Colour::Black ? QColor(Qt::black) : QColor(Qt::white);
    setWindowColour(c);
    setBackground(m_caption, c);
}

void StoryWindow::historyChanged() { showHistory(); }

// Up, Page Up and the wheel turned up open the history at its newest line;
// once open they look further back. Down, Page Down and the wheel turned down
// scroll towards the newest line and close the history past it; with the
// history closed they do nothing. The session changes the history and tells
// the window (historyChanged), which then shows it.
void StoryWindow::lookBack(int lines)
{
    if (!m_session->history().isOpen())
        m_session->openHistory();
    else
        m_session->scrollHistory(-lines);
}

void StoryWindow::showHistory()
{
    const story::CaptionHistory &history = m_session->history();
    if (!history.isOpen()) {
        m_historyView->hide();
        return;
    }
    // The caption's own colours as they are now (black and white late in the story).
    const QPalette strip = m_caption->palette();
    m_historyView->setLook(designFont(), kCaptionRect.width(), m_geometry.zoomInForce(), strip.color(QPalette::Window),
                           strip.color(QPalette::WindowText));
    m_historyView->setGeometry(m_picture->geometry());
    m_historyView->show();
    m_historyView->raise();
    m_historyView->showLines(history);
}

void StoryWindow::escape()
{
    // The history lies over the picture and is closed first; a second
    // Escape then leaves full screen.
    if (m_session->history().isOpen())
        m_session->closeHistory();
    else
        m_geometry.leaveFullScreen();
}

void StoryWindow::layOut(int zoom, const QRect &stage)
{
    m_stage->setGeometry(stage);
    m_picture->setGeometry(render::zoomed(kPictureRect, zoom));
    m_picture->setZoom(zoom);
    m_caption->setGeometry(render::zoomed(kCaptionRect, zoom));
    m_caption->setZoom(zoom);
    m_bullet->setGeometry(render::zoomed(kBulletRect, zoom));
    m_bullet->setFont(designFont(zoom));
    // (The controls are laid out once before the window has its session.)
    if (m_session && m_session->history().isOpen())
        showHistory();
    if (m_keysOverlay->isVisible())
        showKeys();
}

void StoryWindow::wheelEvent(QWheelEvent *event)
{
    // Ctrl and the wheel zoom the host's way where the zoom keys are its own.
    if ((event->modifiers() & Qt::ControlModifier) && !m_geometry.zoomKeysAreOurs()) {
        event->ignore();
        return;
    }
    event->accept();
    const int turn = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Up looks back (and opens the history), down comes forward again.
        const int notches = takeNotches(m_historyWheelAngle, turn);
        for (int i = 0; i < notches; ++i)
            lookBack(1);
        for (int i = 0; i > notches; --i)
            m_session->scrollHistory(1);
        return;
    }
    const int notches = takeNotches(m_zoomWheelAngle, turn);
    for (int i = 0; i < notches; ++i)
        m_geometry.zoomBy(render::ZoomStep::In);
    for (int i = 0; i > notches; --i)
        m_geometry.zoomBy(render::ZoomStep::Out);
}

void StoryWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_geometry.resized();
}

void StoryWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_geometry.moved();
}

void StoryWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_geometry.stateChanged();
}

void StoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_geometry.shown();
}

void StoryWindow::setWindowColour(const QColor &colour) { setBackground(this, colour); }
