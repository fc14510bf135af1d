// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "session/storysession.h"

#include <QDir>
#include <QtGlobal>

#include <stdexcept>
#include <utility>

#include "playerdata/gamedefaults.h"
#include "playerdata/playerfile.h"
#include "files/qtpaths.h"
#include "render/picturefile.h"
#include "render/scene.h"
#include "story/storyscript.h"

namespace session {

namespace {

// A title picture that cannot be shown: start-up stops there.
class TitlePictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString shownPath(const std::filesystem::path &file) { return QDir::toNativeSeparators(files::toQString(file)); }

QString descriptionText(std::string_view description)
{
    return QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size()));
}

}  // namespace

StorySession::StorySession(folders::ProgramFolder folder, std::unique_ptr<sound::WaveMixer> mixer,
                           offthread::Job<StartupFiles> startupFiles, render::ClockSource clock)
    : m_folder(std::move(folder))
    , m_startupFiles(std::move(startupFiles))
    , m_effects(std::move(mixer), m_folder.sounds())
    , m_frames(
          story::kBreakPictures, [this] { wantFrames(); }, std::move(clock))
{
}

StorySession::StorySession(folders::ProgramFolder folder, offthread::Job<StartupFiles> startupFiles,
                           render::ClockSource clock)
    : m_folder(std::move(folder))
    , m_startupFiles(std::move(startupFiles))
    , m_effects(m_folder.sounds())
    , m_frames(
          story::kBreakPictures, [this] { wantFrames(); }, std::move(clock))
{
}

StorySession::~StorySession()
{
    // Player data on its way to the disk is never left half written: the
    // reset's job waits for it as it goes.
    m_saving = {};
    m_effects.release();
}

void StorySession::start()
{
    m_effects.fill(story::kClickSound);
    StartupFiles read = m_startupFiles.wait();
    m_descriptions = std::move(read.descriptions);
    for (const std::string &problem : m_descriptions.problems)
        qWarning("mokemoke: a picture description is left out: %s", problem.c_str());
    // Whatever was read is kept, also when the reading failed part way, and
    // also when the title picture stops start-up before the data's failure
    // is reported: a reset then still keeps what the file held.
    m_playerData = std::move(read.data);
    m_playerFile = read.playerFile;
    if (m_playerFile.readWithLineFeeds)
        qInfo("mokemoke: %s ends its lines in LF alone (a copy whose CR LF a tool converted): read as CR LF, "
              "as a reset writes it",
              qUtf8Printable(shownPath(m_folder.playerFile())));
    loadTitlePicture(read.title);
    if (read.dataFailure)
        std::rethrow_exception(read.dataFailure);
}

void StorySession::loadTitlePicture(const render::PictureFile &read)
{
    const QString shown = shownPath(picturePath(StartupFiles::kTitlePicture));
    // A file that is not a plain one (a folder, a pipe) is one that cannot be
    // opened, as a missing one is.
    if (read.failure == render::PictureFile::Failure::CannotOpen)
        throw TitlePictureError(QStringLiteral("ﾌｧｲﾙ %1 は開けません").arg(shown).toStdString());
    if (!read)
        throw TitlePictureError(QStringLiteral("ﾌｧｲﾙ %1 は有効な画像ではありません (%2)")
                                    .arg(shown, QString::fromStdString(read.why))
                                    .toStdString());
    // The scene starts from it, and it is the picture held for the first
    // frame, as if the story had shown it.
    m_scene = read.picture;
    m_background = read.picture;
    m_heldDescription = descriptionText(m_descriptions.of(StartupFiles::kTitlePicture));
    m_shownDescription = m_heldDescription;
    wantFrames();
}

bool StorySession::press()
{
    // A reader looking back is not moving the story on: the press only
    // brings the reader back to it.
    if (m_history.isOpen()) {
        closeHistory();
        return false;
    }
    return m_story.click();
}

bool StorySession::openHistory()
{
    if (m_history.isOpen())
        return true;
    if (!m_history.open())
        return false;
    historyChanged();
    return true;
}

void StorySession::scrollHistory(int lines)
{
    if (!m_history.isOpen())
        return;
    m_history.scroll(lines);
    historyChanged();
}

void StorySession::closeHistory()
{
    if (!m_history.isOpen())
        return;
    m_history.close();
    historyChanged();
}

void StorySession::historyChanged()
{
    if (m_observer)
        m_observer->historyChanged();
}

StorySession::Frame StorySession::tick()
{
    const render::Tick tick = m_frames.tick(m_scene, m_background);
    Frame frame;
    frame.repaint = tick.repaint;
    // The picture drawn is the one held: so is what it shows.
    if (tick.repaint)
        m_shownDescription = m_heldDescription;
    if (!tick.load.empty())
        showPicture(tick.load);
    frame.settled = tick.settled;
    return frame;
}

void StorySession::playClick() { playEffect(story::kClickSlot, story::kClickSound); }

bool StorySession::startReset(Reset which, std::function<void(ResetOutcome)> written)
{
    if (m_saving.pending())
        return false;
    if (which == Reset::All)
        playerdata::resetAllData(*m_playerData);
    else
        playerdata::resetGameData(*m_playerData);
    // The work writes copies and hands back what it found: the data in memory
    // stays readable (and the next reset may change it) whatever the writing
    // is doing.
    auto write = [folder = m_folder, data = std::make_unique<playerdata::PlayerData>(*m_playerData),
                  playerFile = m_playerFile, files = m_files] {
        Saved saved{playerFile, nullptr};
        try {
            playerdata::savePlayerData(folder, *data, saved.playerFile, *files);
        } catch (...) {
            saved.failure = std::current_exception();
        }
        return saved;
    };
    offthread::Job<Saved>::Done done;
    if (written)
        done = [this, written = std::move(written)](Saved saved) { written(resetOutcome(std::move(saved))); };
    m_saving = offthread::Job<Saved>::start(std::move(write), std::move(done));
    return true;
}

std::optional<ResetOutcome> StorySession::bringPlayerFile(std::string_view bytes, const std::string &shownName)
{
    if (resetBeingWritten())
        return std::nullopt;
    ResetOutcome outcome;
    try {
        // Read into a copy (the name list stays the one in play): a file that
        // fails half-way leaves the data in play as it was.
        auto brought = std::make_unique<playerdata::PlayerData>(*m_playerData);
        bool whole = false;
        try {
            whole = playerdata::readPlayerFile(bytes, *brought);
        } catch (const playerdata::InOutError &e) {
            if (e.code() != playerdata::InOutError::kInvalidNumber)
                throw;
            throw playerdata::InOutError(e.code(), shownName + ", " + e.detail());
        }
        // Its bytes as they came (whatever follows the last line included).
        playerdata::PlayerFileState state = m_playerFile;
        try {
            playerdata::replacePlayerFile(m_folder, bytes, whole, state, *m_files);
        } catch (...) {
            m_playerFile.keptCopy = state.keptCopy;
            throw;
        }
        m_playerFile = state;
        *m_playerData = *brought;
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    if (!m_playerFile.keptCopy.empty())
        outcome.keptCopyNotice
            = QStringLiteral("%1 は最後まで読み込めなかったため、読み込む前の内容を %2 に残しました。")
                  .arg(shownPath(m_folder.playerFile()), shownPath(m_playerFile.keptCopy));
    return outcome;
}

ResetOutcome StorySession::finishReset()
{
    if (!m_saving.pending())
        return {};
    return resetOutcome(m_saving.wait());
}

ResetOutcome StorySession::resetOutcome(Saved saved)
{
    ResetOutcome outcome;
    m_playerFile = saved.playerFile;
    outcome.failure = saved.failure;
    if (!m_playerFile.keptCopy.empty())
        outcome.keptCopyNotice
            = QStringLiteral("%1 は最後まで読み込めなかったため、初期化の前の内容を %2 に残しました。")
                  .arg(shownPath(m_folder.playerFile()), shownPath(m_playerFile.keptCopy));
    return outcome;
}

ResetOutcome StorySession::reset(Reset which)
{
    // A reset still being written ends first (one at a time); only this
    // one's outcome is told.
    finishReset();
    startReset(which, {});
    return finishReset();
}

void StorySession::playEffect(int slot, std::string_view file) { m_effects.play(slot, file); }

void StorySession::showPicture(std::string_view file)
{
    // A missing or broken picture is no failure: the old picture stays.
    const render::PictureFile read = render::readScenePicture(picturePath(file));
    if (!read)
        return;
    m_background = read.picture;
    m_heldDescription = descriptionText(m_descriptions.of(file));
    wantFrames();
}

void StorySession::setCaption(std::string_view text)
{
    // No caption comes while the history is open: the press that would
    // bring one only closes it.
    m_history.add(text);
    if (m_observer)
        m_observer->captionChanged(text);
}

void StorySession::setColours(story::Colour colour)
{
    if (m_observer)
        m_observer->coloursChanged(colour);
}

std::filesystem::path StorySession::picturePath(std::string_view file) const
{
    return m_folder.pictures() / files::fromUtf8(file);
}

void StorySession::wantFrames()
{
    if (m_observer)
        m_observer->framesWanted();
}

}  // namespace session
