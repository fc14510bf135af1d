// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tform1.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

#include "accessibility.h"
#include "appicon.h"
#include "apptitle.h"
#include "captionstrip.h"
#include "confirmbox.h"
#include "errorbox.h"
#include "historyview.h"
#include "paths.h"
#include "picturebox.h"
#include "picturefile.h"
#include "screen.h"
#include "scene.h"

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

class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QFont designFont(int zoom = 1)
{
    QFont font(TForm1::kDesignFontFamily);
    font.setPixelSize(kFontPixelHeight * zoom);
    font.setBold(true);
    return font;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

TForm1::TForm1(folders::ProgramFolder folder, render::ClockSource clock, QWidget *parent)
    : TForm1(folder, nullptr, StartupFiles::readWhenAsked(folder), std::move(clock), parent)
{
}

TForm1::TForm1(folders::ProgramFolder folder, std::unique_ptr<sound::Mixer> switchedOn,
               std::future<StartupFiles> startupFiles, render::ClockSource clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_folder(std::move(folder))
    , m_startupFiles(std::move(startupFiles))
    , WaveMix1(std::move(switchedOn))
    , m_frames([this] { wakeFrames(); }, std::move(clock))
{
    installAccessibility();
    buildLayout();
    errorbox::guard([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::buildLayout()
{
    setWindowTitle(kAppTitle);
    setWindowIcon(appIcon());
    setFont(designFont());
    setWindowColour(palette().color(QPalette::Button));
    const render::ZoomSetting::Stored stored = m_zoomSetting.load();
    if (!stored.problem.isEmpty())
        qWarning("mokemoke: the window opens at 1x: %s", qUtf8Printable(stored.problem));
    m_zoom = stored.zoom;

    // The mixer is switched on while the window is built: without an audio
    // output the window is never made (the caller reports the failure).
    if (!WaveMix1)
        WaveMix1 = std::make_unique<sound::Mixer>();
    WaveMix1->setActivated(true);
    WaveMix1->setChannels(sound::EffectSlots::kChannelMask);

    stage = new SceneStage(this);
    stage->setObjectName(QStringLiteral("stage"));
    // Presses on it are presses on the window.
    stage->setAttribute(Qt::WA_TransparentForMouseEvents);

    moji_l = new CaptionStrip(QStringLiteral("CLICK  > START"), stage);
    moji_l->setObjectName(QStringLiteral("moji_l"));
    moji_l->setFont(designFont());
    moji_l->setTextFormat(Qt::PlainText);
    moji_l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    moji_l->setWordWrap(true);
    QPalette captionPalette = moji_l->palette();
    captionPalette.setColor(QPalette::WindowText, kCaptionText);
    moji_l->setPalette(captionPalette);
    setBackground(moji_l, kCaptionBackground);
    // Screen readers read the caption's text as its name; this says what it is.
    moji_l->setAccessibleDescription(QStringLiteral("字幕"));

    cg = new PictureBox(stage);
    cg->setObjectName(QStringLiteral("cg"));

    // Over the picture, hidden until it is opened.
    history = new HistoryView(stage);
    history->setObjectName(QStringLiteral("history"));
    history->hide();

    click_l = new QLabel(QStringLiteral("●"), stage);
    click_l->setObjectName(QStringLiteral("click_l"));
    setBackground(click_l, Qt::white);

    // A press anywhere on the window is one story click: the controls let
    // presses through to the window's own handler.
    for (QWidget *control : {static_cast<QWidget *>(moji_l), static_cast<QWidget *>(cg),
                             static_cast<QWidget *>(click_l)})
        control->setAttribute(Qt::WA_TransparentForMouseEvents);

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(render::kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    haikei = new PictureBox(this);
    haikei->setObjectName(QStringLiteral("haikei"));
    haikei->setGeometry(356, 68, 117, 89);
    haikei->hide();

    WaveSlots = std::make_unique<sound::EffectSlots>(*WaveMix1, m_folder.sounds());
    addCommands();
    layOut();
    centreOnScreen(*this);
}

void TForm1::addCommands()
{
    // Ctrl+= is Ctrl+Plus without Shift on keyboards that put + above =.
    struct Command {
        QList<QKeySequence> keys;
        void (TForm1::*run)();
    };
    // The history's keys open it or scroll it; Enter and F12 keep their
    // meaning while it is open (keyPressEvent).
    const Command commands[] = {
        {QKeySequence::keyBindings(QKeySequence::ZoomIn) << QKeySequence(Qt::CTRL | Qt::Key_Equal),
         &TForm1::zoomIn},
        {QKeySequence::keyBindings(QKeySequence::ZoomOut), &TForm1::zoomOut},
        {{QKeySequence(Qt::CTRL | Qt::Key_0)}, &TForm1::zoomReset},
        {{QKeySequence(Qt::Key_F11)}, &TForm1::toggleFullScreen},
        {{QKeySequence(Qt::Key_Escape)}, &TForm1::escape},
        {{QKeySequence(Qt::Key_Up)}, &TForm1::historyLineBack},
        {{QKeySequence(Qt::Key_PageUp)}, &TForm1::historyPageBack},
        {{QKeySequence(Qt::Key_Down)}, &TForm1::historyLineOn},
        {{QKeySequence(Qt::Key_PageDown)}, &TForm1::historyPageOn},
    };
    for (const Command &c : commands) {
        auto *action = new QAction(this);
        action->setShortcuts(c.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // A held key changes the window once.
        action->setAutoRepeat(false);
        connect(action, &QAction::triggered, this, c.run);
        addAction(action);
    }
}

void TForm1::FormCreate()
{
    WaveSlots->fill(story::kClickSound);
    StartupFiles read = m_startupFiles.get();
    m_descriptions = std::move(read.descriptions);
    for (const std::string &problem : m_descriptions.problems)
        qWarning("mokemoke: a picture description is left out: %s", problem.c_str());
    // Taken even when the title picture stops start-up before its data step
    // is reported: a reset then still keeps what the file held.
    takePlayerData(read);
    loadStartPicture(read.title);
    LoadPlayerData(read);
    m_size1x = kClientSize;
    layOut();
    setWindowColour(Qt::white);
    centreOnScreen(*this);
}

void TForm1::FormDestroy()
{
    WaveSlots->release();
}

void TForm1::loadStartPicture(const render::PictureFile &read)
{
    const QString shown = QDir::toNativeSeparators(paths::toQString(picturePath(StartupFiles::kTitlePicture)));
    // A file that is not a plain one (a folder, a pipe) is one that cannot be
    // opened, as a missing one is.
    if (read.failure == render::PictureFile::Failure::CannotOpen)
        throw EPictureError(QStringLiteral("ﾌｧｲﾙ %1 は開けません").arg(shown).toStdString());
    if (!read)
        throw EPictureError(QStringLiteral("ﾌｧｲﾙ %1 は有効な画像ではありません (%2)")
                                .arg(shown, QString::fromStdString(read.why))
                                .toStdString());
    // The scene starts from it, and it is the picture held for the first
    // frame, as if the story had shown it.
    cg->setPicture(read.picture);
    haikei->setPicture(read.picture);
    m_heldShows = QString::fromStdString(std::string(m_descriptions.of(StartupFiles::kTitlePicture)));
    cg->setAccessibleName(m_heldShows);
    wakeFrames();
}

void TForm1::takePlayerData(StartupFiles &read)
{
    // Whatever was read is kept, also when the reading failed part way.
    m_playerData = std::move(read.data);
    m_playerFile = read.playerFile;
}

void TForm1::LoadPlayerData(const StartupFiles &read)
{
    if (read.dataFailure)
        std::rethrow_exception(read.dataFailure);
}

void TForm1::SavePlayerData()
{
    // The reader learns where the unread file went whether or not the rest of
    // the save worked: the copy is on disk either way.
    const auto tellKeptCopy = [this] {
        if (m_playerFile.keptCopy.empty())
            return;
        errorbox::inform(QStringLiteral("%1 は最後まで読み込めなかったため、初期化の前の内容を %2 に残しました。")
                             .arg(QDir::toNativeSeparators(paths::toQString(m_folder.playerFile())),
                                  QDir::toNativeSeparators(paths::toQString(m_playerFile.keptCopy))));
    };
    try {
        playerdata::SavePlayerData(m_folder, *m_playerData, m_playerFile);
    } catch (...) {
        tellKeptCopy();
        throw;
    }
    tellKeptCopy();
}

void TForm1::ResetGameData()
{
    playerdata::applyGameDefaults(m_playerData->PlayerRecord);
    SavePlayerData();
}

void TForm1::ResetAllData()
{
    // The kept data goes first, so the game reset that follows sees no ending
    // and gives the start money.
    playerdata::clearKeptData(m_playerData->PlayerRecord);
    ResetGameData();
}

void TForm1::click_lMouseDown()
{
    m_story.click_lMouseDown();
}

void TForm1::Timer1Timer()
{
    bool settled = false;
    // A failed frame is shown and the timer keeps running.
    errorbox::guard([&] {
        const render::Tick tick = m_frames.tick(cg->bitmap(), haikei->picture());
        if (tick.repaint) {
            cg->update();
            // The picture on screen is the one held: so is what it shows.
            if (cg->accessibleName() != m_heldShows)
                cg->setAccessibleName(m_heldShows);
        }
        if (!tick.load.empty())
            ShowPicture(tick.load);
        settled = tick.settled;
    });
    // A settled scene would only be drawn again pixel for pixel: the timer
    // rests until a new picture or the brick animation wakes it, so an idle
    // program costs next to nothing.
    if (settled)
        Timer1->stop();
}

void TForm1::wakeFrames()
{
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::FormKeyDown(int virtualKey)
{
    struct ResetKey {
        int key;
        const char *question;
        void (TForm1::*reset)();
    };
    static constexpr ResetKey kResetKeys[] = {
        {kEnterKey, "初期化しますがよろしいですか？", &TForm1::ResetGameData},
        {kF12Key,
         "【!!】全てのゲームデータを完全初期化しますがよろしいですか？\r"
         "(※この初期化は、クリア回数やエンディングデータなど全てを初期化するものです。)",
         &TForm1::ResetAllData},
    };
    for (const ResetKey &k : kResetKeys) {
        if (k.key != virtualKey)
            continue;
        // The click is heard whatever the answer.
        PlayEffect(story::kClickSlot, story::kClickSound);
        if (confirmbox::ask(QString::fromUtf8(k.question))) {
            // A file that cannot be written is shown here, in the handler,
            // rather than thrown through the toolkit's event dispatch.
            errorbox::guard([&] { (this->*k.reset)(); });
        }
        return;
    }
}

void TForm1::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A reader looking back is not moving the story on: the press only
    // brings the reader back to it.
    if (m_history.isOpen()) {
        closeHistory();
        return;
    }
    click_lMouseDown();
}

void TForm1::openHistory()
{
    if (m_history.isOpen() || !m_history.open())
        return;
    showHistory();
}

void TForm1::scrollHistory(int lines)
{
    m_history.scroll(lines);
    showHistory();
}

void TForm1::closeHistory()
{
    m_history.close();
    showHistory();
}

void TForm1::showHistory()
{
    if (!m_history.isOpen()) {
        history->hide();
        return;
    }
    // The caption's own colours as they are now (black and white late in the story).
    const QPalette strip = moji_l->palette();
    history->setLook(designFont(zoom()), strip.color(QPalette::Window), strip.color(QPalette::WindowText));
    history->setGeometry(cg->geometry());
    history->show();
    history->raise();
    history->showLines(m_history);
}

// Up and Page Up open the history at its newest line; once open they look
// further back. Down and Page Down scroll towards the newest line and close
// the history past it; with the history closed they do nothing.
void TForm1::historyLineBack()
{
    if (!m_history.isOpen())
        openHistory();
    else
        scrollHistory(-1);
}

void TForm1::historyPageBack()
{
    if (!m_history.isOpen())
        openHistory();
    else
        scrollHistory(-history->pageLines());
}

void TForm1::historyLineOn() { scrollHistory(1); }
void TForm1::historyPageOn() { scrollHistory(history->pageLines()); }

void TForm1::escape()
{
    // The history lies over the picture and is closed first; a second
    // Escape then leaves full screen.
    if (m_history.isOpen())
        closeHistory();
    else
        leaveFullScreen();
}

void TForm1::zoomIn() { zoomBy(render::ZoomStep::In); }
void TForm1::zoomOut() { zoomBy(render::ZoomStep::Out); }
void TForm1::zoomReset() { zoomBy(render::ZoomStep::Reset); }

void TForm1::zoomBy(render::ZoomStep step)
{
    // Full screen always shows the largest zoom that fits.
    if (isFullScreen())
        return;
    const int largest = largestWindowZoom();
    const int zoom = render::steppedZoom(render::fitZoom(m_zoom, largest), step, largest);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        if (const QString why = m_zoomSetting.store(m_zoom); !why.isEmpty())
            qWarning("mokemoke: the zoom is not kept for the next start: %s", qUtf8Printable(why));
    }
    const QRect frame = frameGeometry();
    const QSize margins = frame.size() - size();
    layOut();
    // The window grows around its middle and stays on its screen.
    const QScreen *at = currentScreen();
    move(render::keptInside(frame, size() + margins, at->availableGeometry()));
}

void TForm1::toggleFullScreen()
{
    if (isFullScreen()) {
        leaveFullScreen();
        return;
    }
    // The client area's place: the frame may change on the way back.
    m_windowedAt = geometry().topLeft();
    // The window's fixed size would keep it from covering the screen.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    // A window manager makes the window cover the screen; without one (a
    // kiosk, a bare X server) nobody would: it is asked for directly, which a
    // window manager's own full screen matches. (The widget's own geometry
    // call would end its full-screen state.)
    const QScreen *at = currentScreen();
    windowHandle()->setGeometry(at->geometry());
}

void TForm1::leaveFullScreen()
{
    if (!isFullScreen())
        return;
    showNormal();
    layOut();
    setGeometry(QRect(m_windowedAt, size()));
}

int TForm1::zoom() const
{
    return cg->zoom();
}

const QScreen *TForm1::currentScreen() const
{
    // A window not yet shown has no screen of its own: it opens on the primary.
    return screen() ? screen() : QGuiApplication::primaryScreen();
}

int TForm1::largestWindowZoom() const
{
    const QScreen *at = currentScreen();
    // The frame is known once the window manager has framed the window; until
    // then it counts as none.
    return render::largestZoom(m_size1x, at->availableGeometry().size(), frameGeometry().size() - size());
}

void TForm1::layOut()
{
    int zoom = render::fitZoom(m_zoom, largestWindowZoom());
    QPoint origin;
    if (isFullScreen()) {
        const render::Placement centred = render::centredOn(kSceneSize, size());
        zoom = centred.zoom;
        origin = centred.origin;
    } else {
        setFixedSize(m_size1x * zoom);
    }
    stage->setGeometry(QRect(origin, m_size1x * zoom));
    cg->setGeometry(render::zoomed(kPictureRect, zoom));
    cg->setZoom(zoom);
    moji_l->setGeometry(render::zoomed(kCaptionRect, zoom));
    moji_l->setZoom(zoom);
    click_l->setGeometry(render::zoomed(kBulletRect, zoom));
    click_l->setFont(designFont(zoom));
    if (m_history.isOpen())
        showHistory();
}

void TForm1::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int turn = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Up looks back (and opens the history), down comes forward again.
        const int notches = takeNotches(m_historyWheelAngle, turn);
        for (int i = 0; i < notches; ++i)
            historyLineBack();
        for (int i = 0; i > notches; --i)
            scrollHistory(1);
        return;
    }
    const int notches = takeNotches(m_wheelAngle, turn);
    for (int i = 0; i < notches; ++i)
        zoomBy(render::ZoomStep::In);
    for (int i = 0; i > notches; --i)
        zoomBy(render::ZoomStep::Out);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Full screen gets its size from the window system.
    if (isFullScreen())
        layOut();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        layOut();
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // Modifiers are ignored: Shift+Enter is Enter. The keypad's Enter is Enter.
    struct KeyCode {
        int qtKey;
        int virtualKey;
    };
    static constexpr KeyCode kKeys[] = {
        {Qt::Key_Return, kEnterKey}, {Qt::Key_Enter, kEnterKey}, {Qt::Key_F12, kF12Key}};
    for (const KeyCode &k : kKeys) {
        if (event->key() == k.qtKey) {
            event->accept();
            FormKeyDown(k.virtualKey);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centred when first shown only: a window the user moved stays where it
    // is when it comes back. The window manager adds its frame only now, so
    // the real outer size is known at the next turn of the event loop.
    if (!m_shownOnce) {
        m_shownOnce = true;
        QTimer::singleShot(0, this, [this] {
            // With the frame known, a zoom that no longer fits gives way.
            if (!isFullScreen())
                layOut();
            centreOnScreen(*this);
        });
    }
}

void TForm1::PlayEffect(int slot, std::string_view file)
{
    WaveSlots->play(slot, file);
}

void TForm1::ShowPicture(std::string_view file)
{
    // A missing or broken picture is no failure: the old picture stays.
    const render::PictureFile read = render::readPictureFile(picturePath(file));
    // Held in the scene's own format, so that each frame is a plain copy.
    if (read) {
        haikei->setPicture(read.picture.convertToFormat(QImage::Format_RGB888));
        m_heldShows = QString::fromStdString(std::string(m_descriptions.of(file)));
        wakeFrames();
    }
}

void TForm1::setCaption(std::string_view text)
{
    m_history.add(text);
    if (m_history.isOpen())
        history->showLines(m_history);
    moji_l->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // The story is told in this strip: a screen reader is told of every line,
    // as a notification that appears (see accessibility.cpp), and the focus
    // stays where it is.
    QAccessibleEvent changed(moji_l, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    if (!text.empty()) {
        QAccessibleEvent shown(moji_l, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void TForm1::setColours(story::Colour colour)
{
    const QColor c = colour == story::Colour::Black ? QColor(Qt::black) : QColor(Qt::white);
    setWindowColour(c);
    setBackground(moji_l, c);
    if (m_history.isOpen())
        showHistory();
}

std::filesystem::path TForm1::picturePath(std::string_view file) const
{
    return m_folder.pictures() / paths::fromUtf8(file);
}

void TForm1::setWindowColour(const QColor &colour)
{
    setBackground(this, colour);
}
