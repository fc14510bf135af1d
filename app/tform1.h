// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <filesystem>
#include <future>
#include <memory>

#include "captionhistory.h"
#include "captionstrip.h"
#include "effectslots.h"
#include "frameloop.h"
#include "mixer.h"
#include "picturedescriptions.h"
#include "playerdata.h"
#include "programfolder.h"
#include "startupfiles.h"
#include "storyplayer.h"
#include "zoom.h"
#include "zoomsetting.h"

class QLabel;
class QTimer;
class QScreen;
class HistoryView;
class PictureBox;

// The story window. It builds the controls and wires the parts together: the
// story's clicks, the frame loop's ticks, the sound slots and the player data.
// The work itself is done by those parts.
class TForm1 : public QWidget, private story::StoryView {
    Q_OBJECT
public:
    static inline const QString kDesignFontFamily = QStringLiteral("ＭＳ Ｐゴシック");
    static constexpr QSize kDesignedClientSize{506, 356};
    // The standard dialog frame around this client area is 308 x 260.
    static constexpr QSize kClientSize{302, 235};
    // The picture and the caption strip under it: what full screen centres.
    static constexpr QSize kSceneSize{301, 233};

    // Builds the layout (the mixer is switched on, the timer starts) and runs
    // FormCreate, which reads the title picture and the player data. A mixer
    // that cannot be switched on throws MixerError: the window cannot exist
    // without it. A failure inside FormCreate is shown in the error box and
    // the window is still made.
    explicit TForm1(folders::ProgramFolder folder,
                    render::ClockSource clock = &render::FrameClock::now,
                    QWidget *parent = nullptr);
    // The same with a head start: a mixer that is already switched on (or
    // null) and the start-up files being read already (the program starts
    // both beside the toolkit's own start-up). FormCreate waits for the files
    // and reports them at the same steps as it would have read them.
    TForm1(folders::ProgramFolder folder, std::unique_ptr<sound::Mixer> switchedOn,
           std::future<StartupFiles> startupFiles, render::ClockSource clock = &render::FrameClock::now,
           QWidget *parent = nullptr);
    ~TForm1() override;

    // Event handlers, named after their control and event.
    void click_lMouseDown();
    void Timer1Timer();
    void FormKeyDown(int virtualKey);

    // The two reset keys: the player data set to its defaults, then written.
    void ResetGameData();
    void ResetAllData();

    // The reset keys' virtual-key codes, as the earlier game knew them.
    static constexpr int kEnterKey = 13;
    static constexpr int kF12Key = 123;

    const story::StoryPlayer &story() const { return m_story; }
    playerdata::PlayerData &playerData() { return *m_playerData; }
    const sound::EffectSlots &effectSlots() const { return *WaveSlots; }

    // The zoom keys (Ctrl+Plus, Ctrl+Minus, Ctrl+0, Ctrl with the wheel): the
    // window becomes zoom times its size, up to the largest that fits the
    // screen, and the zoom is kept for the next start. Full screen (F11,
    // Escape to leave) shows the scene at the largest zoom that fits.
    void zoomBy(render::ZoomStep step);
    void toggleFullScreen();
    void leaveFullScreen();
    // The zoom the scene is drawn at now.
    int zoom() const;

    // The caption history over the picture (the wheel, Page Up or Up opens
    // it; a press, Escape, or scrolling down past the newest line closes it).
    // While it is open a press only closes it: the story waits.
    const story::CaptionHistory &captionHistory() const { return m_history; }
    void openHistory();
    // Scrolls by lines; negative looks further back.
    void scrollHistory(int lines);
    void closeHistory();

    // The controls, in the order they are declared in the layout.
    CaptionStrip *moji_l = nullptr;
    PictureBox *cg = nullptr;
    QLabel *click_l = nullptr;
    QTimer *Timer1 = nullptr;
    PictureBox *haikei = nullptr;
    HistoryView *history = nullptr;
    // Holds the picture, the caption strip and the bullet at the zoom in
    // force; around it the window's own colour shows (in full screen).
    QWidget *stage = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void FormCreate();
    void FormDestroy();
    void takePlayerData(StartupFiles &read);
    void LoadPlayerData(const StartupFiles &read);
    void SavePlayerData();
    void loadStartPicture(const render::PictureFile &read);
    void wakeFrames();
    void addCommands();
    void zoomIn();
    void zoomOut();
    void zoomReset();
    void escape();
    void historyLineBack();
    void historyPageBack();
    void historyLineOn();
    void historyPageOn();
    void showHistory();
    void layOut();
    const QScreen *currentScreen() const;
    int largestWindowZoom() const;

    // story::StoryView
    void PlayEffect(int slot, std::string_view file) override;
    void ShowPicture(std::string_view file) override;
    void setCaption(std::string_view text) override;
    void setColours(story::Colour colour) override;

    std::filesystem::path picturePath(std::string_view file) const;
    void setWindowColour(const QColor &colour);

    folders::ProgramFolder m_folder;
    std::future<StartupFiles> m_startupFiles;
    // Declared before the slots so that it outlives them: they refer to it.
    std::unique_ptr<sound::Mixer> WaveMix1;
    std::unique_ptr<sound::EffectSlots> WaveSlots;
    // Declared before the story, which refers to it: the loop runs the brick
    // animation that the story starts.
    render::FrameLoop m_frames;
    story::StoryPlayer m_story{*this, m_frames};
    // Large (thousands of fields): kept off the stack of whoever makes a window.
    std::unique_ptr<playerdata::PlayerData> m_playerData = std::make_unique<playerdata::PlayerData>();
    // Whether a reset may write over my.dat straight away (see PlayerFileState).
    playerdata::PlayerFileState m_playerFile;
    bool m_shownOnce = false;
    render::ZoomSetting m_zoomSetting{render::ZoomSetting::userFile()};
    // The zoom the user chose (or the one stored); a smaller screen may hold
    // less, and the window then takes the largest that fits.
    int m_zoom = render::kSmallestZoom;
    // The client area at 1x: the designed size until start-up sets the window's own.
    QSize m_size1x = kDesignedClientSize;
    // Where the window was before full screen, to come back to.
    QPoint m_windowedAt;
    // A wheel's turn not yet a whole notch (a touchpad sends parts of one):
    // with Ctrl, for the zoom; without, for the history.
    int m_wheelAngle = 0;
    int m_historyWheelAngle = 0;
    story::CaptionHistory m_history;
    // What each picture shows, for a screen reader; read once at start.
    render::PictureDescriptions m_descriptions;
    // What the picture held in haikei shows; the picture on screen takes it
    // as its name when it is drawn.
    QString m_heldShows;
};
