// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/playerdata/faultyfileaccess.h"

#include <algorithm>

#include "files/fileerror.h"

using files::FileAccess;
using files::InputFile;
using files::OutputFile;

namespace {

// Hands on the real file's pieces unchanged and adds their sizes to a total kept by the
// FaultyFileAccess that opened it.
class CountingInputFile final : public InputFile {
public:
    CountingInputFile(std::unique_ptr<InputFile> real, std::uintmax_t &count)
        : m_real(std::move(real))
        , m_count(count)
    {
    }

    std::string_view read() override
    {
        const std::string_view piece = m_real->read();
        m_count += piece.size();
        return piece;
    }

private:
    std::unique_ptr<InputFile> m_real;
    // An entry of the bytesRead map. Map entries stay in place while others are added, but the
    // FaultyFileAccess must outlive this file.
    std::uintmax_t &m_count;
};

// Writes through to a real temporary file until a chosen limit or the commit makes it throw.
class FaultyOutputFile final : public OutputFile {
public:
    FaultyOutputFile(std::unique_ptr<OutputFile> real, std::optional<std::size_t> writeLimit, int writeError,
                     std::optional<int> commitError, std::size_t &largestWrite)
        : m_real(std::move(real))
        , m_writeLimit(writeLimit)
        , m_writeError(writeError)
        , m_commitError(commitError)
        , m_largestWrite(largestWrite)
    {
    }

    const std::filesystem::path &path() const override { return m_real->path(); }

    void write(std::string_view bytes) override
    {
        // Noted before the limit is checked, so a write that fails counts with its full size.
        m_largestWrite = std::max(m_largestWrite, bytes.size());
        // With a limit of 10 and 8 bytes written, a write of 5 passes on 2 and throws; a write of
        // 2 just fits and succeeds.
        if (m_writeLimit && m_written + bytes.size() > *m_writeLimit) {
            // The part that fits reaches the file, as on a disk that fills up.
            m_real->write(bytes.substr(0, *m_writeLimit - m_written));
            // Staying at the limit makes each later write that has bytes fail too, and keeps the
            // subtraction above from wrapping.
            m_written = *m_writeLimit;
            throw files::FileError("write", path(), m_writeError);
        }
        m_real->write(bytes);
        m_written += bytes.size();
    }

    void commit() override
    {
        // Thrown before the real commit, which is then never reached.
        if (m_commitError)
            throw files::FileError("write", path(), *m_commitError);
        m_real->commit();
    }

private:
    std::unique_ptr<OutputFile> m_real;
    // Empty means no limit, while 0 fails the first write that has any bytes.
    std::optional<std::size_t> m_writeLimit;
    int m_writeError;
    std::optional<int> m_commitError;
    std::size_t &m_largestWrite;
    std::size_t m_written = 0;
};

}  // namespace

bool FaultyFileAccess::hits(const std::filesystem::path &target) const
{
    // Paths are compared as spelt, not looked up on the disk: "dat/my.dat" and "./dat/my.dat"
    // count as different.
    return faultyTarget.empty() || target == faultyTarget;
}

std::unique_ptr<InputFile> FaultyFileAccess::openForReading(const std::filesystem::path &file)
{
    // Recorded before opening, so a file that cannot be opened is listed too.
    reads.push_back(file);
    // Reading the same file again adds to the same total.
    return std::make_unique<CountingInputFile>(FileAccess::real().openForReading(file), bytesRead[file]);
}

std::unique_ptr<OutputFile> FaultyFileAccess::createTemporary(const std::filesystem::path &target)
{
    // Other targets are wrapped as well, without faults, so that largestWrite covers their writes.
    if (!hits(target))
        return std::make_unique<FaultyOutputFile>(FileAccess::real().createTemporary(target), std::nullopt, writeError,
                                                  std::nullopt, largestWrite);
    // Thrown before the real file is made, so nothing is left on the disk.
    if (createError)
        throw files::FileError("create", target, *createError);
    return std::make_unique<FaultyOutputFile>(FileAccess::real().createTemporary(target), writeLimit, writeError,
                                              commitError, largestWrite);
}

void FaultyFileAccess::replaceFile(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // Thrown before the real call, so source and target both stay as they were.
    if (hits(target) && replaceError)
        throw files::FileError("replace", target, *replaceError);
    FileAccess::real().replaceFile(source, target);
}

bool FaultyFileAccess::placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // An injected fault is an exception; the returned bool comes from the real call alone.
    if (hits(target) && placeError)
        throw files::FileError("rename to", target, *placeError);
    return FileAccess::real().placeAtFreeName(source, target);
}

// Takes no fault, so clean-up after an injected failure still reaches the real files.
void FaultyFileAccess::removeFile(const std::filesystem::path &file) noexcept { FileAccess::real().removeFile(file); }
