// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/zoomsetting.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/fileaccess.h"
#include "files/fileerror.h"
#include "files/plainfile.h"
#include "files/qtpaths.h"
#include "files/safewrite.h"
#include "folders/programfolder.h"

namespace render {

namespace {

constexpr std::string_view kSection = "[window]";
constexpr std::string_view kKey = "zoom";
// A settings file of one line is a few bytes; one far larger is not ours, and
// reading it whole at every start would only cost time.
constexpr std::size_t kLargestFile = 64 * 1024;
// More than any screen holds (a 16K screen fits 54 x 302 pixels): a larger
// stored number is a damaged file, not a choice.
constexpr int kLargestStoredZoom = 64;

// The settings file's name as the system spells it, and back for messages.
std::filesystem::path nativePath(const QString &file) { return files::fromQString(file); }

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The file's lines as Qt's settings format writes them: sections, key=value
// lines, comments and blank lines. Anything else (notes of the user's, a
// file of another program) makes it a file that is not ours.
struct SettingsText {
    std::vector<std::string> lines;  // as they are, without their '\n'
    std::optional<std::size_t> section;  // the line of [window]
    std::optional<std::size_t> zoom;  // the line of its zoom
    std::string zoomValue;
    bool ours = true;

    explicit SettingsText(std::string_view text)
    {
        bool inWindow = false;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            lines.emplace_back(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            const std::string_view line = trimmed(lines.back());
            const std::size_t at = lines.size() - 1;
            if (line.empty() || line.front() == ';' || line.front() == '#')
                continue;
            if (line.front() == '[' && line.back() == ']') {
                inWindow = line == kSection;
                if (inWindow && !section)
                    section = at;
                continue;
            }
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos || equals == 0) {
                ours = false;
                return;
            }
            if (inWindow && !zoom && trimmed(line.substr(0, equals)) == kKey) {
                zoom = at;
                zoomValue = std::string(trimmed(line.substr(equals + 1)));
            }
        }
    }

    // The text with the zoom set, every other line as it was.
    std::string withZoom(int value) const
    {
        std::vector<std::string> out = lines;
        const std::string zoomLine = std::string(kKey) + "=" + std::to_string(value);
        if (zoom) {
            out[*zoom] = zoomLine;
        } else if (section) {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(*section + 1), zoomLine);
        } else {
            if (!out.empty() && !trimmed(out.back()).empty())
                out.emplace_back();
            out.emplace_back(kSection);
            out.push_back(zoomLine);
        }
        std::string text;
        for (const std::string &line : out)
            text += line + "\n";
        return text;
    }
};

struct FileText {
    bool exists = false;
    std::string text;
    QString problem;  // why it could not be read; empty when it was, or is not there
};

// The file's text, read through what was opened: a pipe or a device put in
// its place would block the start until someone wrote into it.
FileText readFile(const QString &file)
{
    FileText read;
    files::PlainFile plain(nativePath(file));
    if (plain.notPlain()) {
        read.exists = true;
        read.problem = QStringLiteral("%1 is not a plain file").arg(file);
        return read;
    }
    if (!plain.isOpen()) {
        if (plain.error() != ENOENT) {
            read.exists = true;
            read.problem = QStringLiteral("cannot read %1: %2").arg(file, QString::fromStdString(plain.why()));
        }
        return read;
    }
    read.exists = true;
    if (!plain.readAll(read.text, kLargestFile))
        read.problem = QStringLiteral("cannot read %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
    else if (read.text.size() > kLargestFile)
        read.problem = QStringLiteral("%1 is too large for a settings file: %2 > %3 bytes")
                           .arg(file)
                           .arg(plain.size())
                           .arg(kLargestFile);
    return read;
}

QString notOurs(const QString &file) { return QStringLiteral("%1 is no settings file of this program").arg(file); }

}  // namespace

QString ZoomSetting::userFile()
{
#if defined(__unix__) && !defined(__APPLE__)
    // The XDG rules, with the same home as the player data: the toolkit
    // takes a missing $HOME for the root folder.
    const std::filesystem::path home = folders::configHome(folders::currentUserEnvironment());
    if (home.empty())
        return {};
    return files::toQString(home / "mokemoke" / "mokemoke.conf");
#else
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mokemoke/mokemoke.conf"));
#endif
}

ZoomSetting::Stored ZoomSetting::load() const
{
    Stored stored;
    if (m_file.isEmpty())
        return stored;
    const FileText read = readFile(m_file);
    if (!read.problem.isEmpty()) {
        stored.problem = read.problem;
        return stored;
    }
    const SettingsText settings(read.text);
    if (!settings.ours) {
        stored.problem = notOurs(m_file);
        return stored;
    }
    if (!settings.zoom)
        return stored;
    int zoom = 0;
    const std::string &value = settings.zoomValue;
    const bool digits
        = !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    if (digits)
        zoom = std::stoi(value);
    if (!digits || zoom < 1 || zoom > kLargestStoredZoom) {
        stored.problem = QStringLiteral("the zoom in %1 is not a whole number from 1 to %2: \"%3\"")
                             .arg(m_file)
                             .arg(kLargestStoredZoom)
                             .arg(QString::fromUtf8(value.substr(0, 40)));
        return stored;
    }
    stored.zoom = zoom;
    return stored;
}

QString ZoomSetting::store(int zoom) const
{
    if (m_file.isEmpty())
        return QStringLiteral("there is no home folder to keep it in");
    const FileText read = readFile(m_file);
    if (!read.problem.isEmpty())
        return read.problem + QStringLiteral("; it is left as it is");
    // A file that is not ours is someone's: it is never written over.
    const SettingsText settings(read.text);
    if (!settings.ours)
        return notOurs(m_file) + QStringLiteral("; it is left as it is");
    const std::filesystem::path file = nativePath(m_file);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return QStringLiteral("cannot make the folder of %1: %2").arg(m_file, QString::fromStdString(error.message()));
    try {
        files::writeFileSafely(files::FileAccess::real(), file, settings.withZoom(zoom));
    } catch (const files::FileError &e) {
        return QStringLiteral("cannot write %1: %2")
            .arg(m_file, QString::fromStdString(files::utf8Text(e.file()) + ": " + e.reason()));
    }
    return {};
}

}  // namespace render
