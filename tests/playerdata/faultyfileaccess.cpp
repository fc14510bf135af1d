// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "faultyfileaccess.h"

#include <algorithm>

#include "systemerror.h"

using playerdata::FileAccess;
using playerdata::InputFile;
using playerdata::OutputFile;
using playerdata::systemIoError;

namespace {

class CountingInputFile final : public InputFile {
public:
    CountingInputFile(std::unique_ptr<InputFile> real, std::uintmax_t &count) : real_(std::move(real)), count_(count) {}

    std::string_view read() override
    {
        const std::string_view piece = real_->read();
        count_ += piece.size();
        return piece;
    }

private:
    std::unique_ptr<InputFile> real_;
    std::uintmax_t &count_;
};

class FaultyOutputFile final : public OutputFile {
public:
    FaultyOutputFile(std::unique_ptr<OutputFile> real, std::optional<std::size_t> writeLimit, int writeError,
                     std::optional<int> commitError)
        : real_(std::move(real)), writeLimit_(writeLimit), writeError_(writeError), commitError_(commitError)
    {
    }

    const std::filesystem::path &path() const override { return real_->path(); }

    void write(std::string_view bytes) override
    {
        if (writeLimit_ && written_ + bytes.size() > *writeLimit_) {
            // The part that fits reaches the file, as on a disk that fills up.
            real_->write(bytes.substr(0, *writeLimit_ - written_));
            written_ = *writeLimit_;
            throw systemIoError(writeError_, path());
        }
        real_->write(bytes);
        written_ += bytes.size();
    }

    void commit() override
    {
        if (commitError_)
            throw systemIoError(*commitError_, path());
        real_->commit();
    }

private:
    std::unique_ptr<OutputFile> real_;
    std::optional<std::size_t> writeLimit_;
    int writeError_;
    std::optional<int> commitError_;
    std::size_t written_ = 0;
};

} // namespace

bool FaultyFileAccess::hits(const std::filesystem::path &target) const
{
    return faultyTarget.empty() || target == faultyTarget;
}

std::unique_ptr<InputFile> FaultyFileAccess::openForReading(const std::filesystem::path &file)
{
    reads.push_back(file);
    return std::make_unique<CountingInputFile>(FileAccess::real().openForReading(file), bytesRead[file]);
}

std::unique_ptr<OutputFile> FaultyFileAccess::createTemporary(const std::filesystem::path &target)
{
    if (!hits(target))
        return FileAccess::real().createTemporary(target);
    if (createError)
        throw systemIoError(*createError, target);
    return std::make_unique<FaultyOutputFile>(FileAccess::real().createTemporary(target), writeLimit, writeError,
                                              commitError);
}

void FaultyFileAccess::replaceFile(const std::filesystem::path &source, const std::filesystem::path &target)
{
    if (hits(target) && replaceError)
        throw systemIoError(*replaceError, target);
    FileAccess::real().replaceFile(source, target);
}

void FaultyFileAccess::removeFile(const std::filesystem::path &file) noexcept
{
    FileAccess::real().removeFile(file);
}
