// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "story/captionhistory.h"
#include "sound/effectoutput.h"
#include "render/frameloop.h"
#include "render/picturedescriptions.h"
#include "playerdata/playerdata.h"
#include "folders/programfolder.h"
#include "offthread/job.h"
#include "session/startupfiles.h"
#include "story/storyplayer.h"
#include "sound/wavemixer.h"

namespace session {

// What a session tells the screen that shows it. Each call comes from inside
// one of the session's own calls, on its thread.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;

    // The caption strip's new text.
    virtual void captionChanged(std::string_view text) = 0;
    // The window's and the caption strip's colour.
    virtual void coloursChanged(story::Colour colour) = 0;
    // A new picture waits to be drawn, or the brick animation started: the
    // ticks must run again if they rested.
    virtual void framesWanted() = 0;
    // The caption history opened, scrolled or closed.
    virtual void historyChanged() = 0;
};

// The reset keys' two resets.
enum class Reset {
    Game,  // the game's progress; clear counts and endings are kept
    All,  // everything, clear counts and endings too
};

// What a reset did besides its work.
struct ResetOutcome {
    // For the reader, when the data file had not been read to its end: where
    // its old bytes were kept. Empty when nothing was kept. Told whether or
    // not the save then worked: the copy is on disk either way.
    QString keptCopyNotice;
    // Why the data could not be written; null when it was.
    std::exception_ptr failure;
};

// One telling of the story, without a window: the story's clicks, its sounds,
// the scene it draws frame by frame, the caption history, and the player data
// with its two resets. A window shows what it reports and forwards presses,
// keys and timer ticks to it.
class StorySession final : private story::StoryView {
public:
    // mixer: already switched on; the session plays through it on the slots'
    // channels. startupFiles: being read (or read when asked); start() waits
    // for them.
    StorySession(folders::ProgramFolder folder, std::unique_ptr<sound::WaveMixer> mixer,
                 offthread::Job<StartupFiles> startupFiles, render::ClockSource clock = &render::FrameClock::now);
    // The same before the sound output is open: the story starts and plays
    // at once, and its sounds wait for soundOutputOpened (or go with
    // soundOutputFailed).
    StorySession(folders::ProgramFolder folder, offthread::Job<StartupFiles> startupFiles,
                 render::ClockSource clock = &render::FrameClock::now);
    ~StorySession() override;  // hands every slot's wave back to the mixer
    StorySession(const StorySession &) = delete;
    StorySession &operator=(const StorySession &) = delete;

    // Told of every change from now on; null for nobody. Must outlive the
    // session or be replaced first.
    void setObserver(SessionObserver *observer) { m_observer = observer; }

    // The sound output, switched on, once it is open: the slots are filled
    // (if the start asked for it already) and the sounds asked for since the
    // start are played. Only the first is taken.
    void soundOutputOpened(std::unique_ptr<sound::WaveMixer> mixer) { m_effects.open(std::move(mixer)); }
    // There is none: nothing is heard from now on.
    void soundOutputFailed() { m_effects.fail(); }
    sound::EffectOutput::State soundOutput() const { return m_effects.state(); }

    // Start-up: fills the sound slots (once the output is open), then takes what was read from disk
    // (the player data even when the title picture fails, so that a reset
    // keeps what the file held). Throws the first failure: the title picture
    // (then nothing more is reported), then the player data. The story plays
    // either way, on a blank scene if the title picture is missing.
    void start();

    // One press of any mouse button. While the history is open it only closes
    // it: the story waits. Returns whether the story moved on.
    bool press();

    struct Frame {
        bool repaint = false;  // the scene's pixels changed since the last repaint
        bool settled = false;  // the ticks may rest until framesWanted
    };
    // One tick of the frame timer.
    Frame tick();

    // The click sound, as every reset key plays it before its question.
    void playClick();
    // Sets the data to its defaults at once, then writes it (with the results
    // file) off the window's thread: the writing waits on the disk (fsync), on
    // another copy of the program (the lock) and on the copy of a large
    // unread file, and whoever shows the story goes on meanwhile. written, if
    // given, is called with the outcome on the window's thread, by its event
    // loop, once the writing ended; without it the outcome waits for
    // finishReset. One reset at a time: while one is being written, another
    // is refused (false, nothing done).
    bool startReset(Reset which, std::function<void(ResetOutcome)> written);
    // From startReset until written was called or finishReset took the outcome.
    bool resetBeingWritten() const { return m_saving.pending(); }
    // The outcome of the reset being written, waiting here for its end;
    // written is then not called. Nothing when none is being written.
    ResetOutcome finishReset();
    // A player file the reader brought from elsewhere (named `shownName`),
    // in place of my.dat: read as my.dat is read at the start (a line that
    // is no number fails with the start's error, naming shownName, and
    // changes nothing), then written over my.dat whole, the old my.dat kept
    // first if it was not read to its end, as a reset keeps it, and told the
    // same way. The data in play is the brought data once it is on disk.
    // Written here, on the caller's thread (a page has no other). Refused
    // (nothing, nothing done) while a reset is being written.
    std::optional<ResetOutcome> bringPlayerFile(std::string_view bytes, const std::string &shownName);
    // Both at once, for whoever has nothing to do meanwhile. A reset still
    // being written ends first; only this one's outcome is told.
    ResetOutcome reset(Reset which);
    // Where resets write; the real files unless a test puts a stand-in here.
    // Must outlive the session.
    void setFileAccess(playerdata::FileAccess &files) { m_files = &files; }

    // The scene as of the last tick: blank (null) before the first frame.
    const QImage &scene() const { return m_scene; }
    // What the scene shows, for a screen reader; it changes with a repaint.
    const QString &sceneDescription() const { return m_shownDescription; }

    const story::StoryPlayer &story() const { return m_story; }
    const playerdata::PlayerData &playerData() const { return *m_playerData; }
    const folders::ProgramFolder &folder() const { return m_folder; }
    // The caption history is changed only through the session's commands
    // below, each of which tells the observer.
    const story::CaptionHistory &history() const { return m_history; }
    // Opens the history at its newest line; with nothing to look back at it
    // stays closed. Returns whether it is open.
    bool openHistory();
    // Up (negative) looks further back and stops at the oldest line; down
    // comes forward again and, past the newest, closes the history.
    void scrollHistory(int lines);
    void closeHistory();

private:
    // What the writing of a reset hands back.
    struct Saved {
        playerdata::PlayerFileState playerFile;
        std::exception_ptr failure;
    };
    // Takes what the writing found (on the session's own thread) and tells it.
    ResetOutcome resetOutcome(Saved saved);

    void loadTitlePicture(const render::PictureFile &read);
    std::filesystem::path picturePath(std::string_view file) const;
    void wantFrames();
    void historyChanged();

    // story::StoryView
    void playEffect(int slot, std::string_view file) override;
    void showPicture(std::string_view file) override;
    void setCaption(std::string_view text) override;
    void setColours(story::Colour colour) override;

    folders::ProgramFolder m_folder;
    offthread::Job<StartupFiles> m_startupFiles;
    SessionObserver *m_observer = nullptr;
    // The slots and the mixer they play through, once it is open.
    sound::EffectOutput m_effects;
    // Declared before the story, which starts the brick animation that the
    // loop runs.
    render::FrameLoop m_frames;
    story::StoryPlayer m_story{*this, m_frames};
    story::CaptionHistory m_history;
    // The picture the next frame draws, and the scene the frames draw into,
    // both in the scene's format (each frame is a plain copy).
    QImage m_background;
    QImage m_scene;
    // What each picture shows; what the background shows, and what the
    // scene on screen shows (the background's, once a frame has drawn it).
    render::PictureDescriptions m_descriptions;
    QString m_heldDescription;
    QString m_shownDescription;
    // Large (thousands of fields): kept off the stack of whoever makes a session.
    std::unique_ptr<playerdata::PlayerData> m_playerData = std::make_unique<playerdata::PlayerData>();
    // Whether a reset may write over my.dat straight away (see PlayerFileState).
    // While a reset is being written, its work has its own copy of it and of
    // the data, and this is updated from what the work hands back.
    playerdata::PlayerFileState m_playerFile;
    playerdata::FileAccess *m_files = &playerdata::FileAccess::real();
    // The reset being written. Last, so it goes first: it waits for the
    // writing, so a reset reaches the disk whenever the session ends.
    offthread::Job<Saved> m_saving;
};

}  // namespace session
