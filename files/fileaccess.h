// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>

#include "files/inputfile.h"
#include "files/outputfile.h"

namespace files {

// The few file operations a safe save needs (the player data's, the
// settings file's) and the player data's reads. The program uses real();
// tests put a stand-in in its place to fail at a chosen step. Every failure
// throws FileError with the system's error, which the player data turns into
// its own codes.
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // An existing plain file, open for reading; the file is never created.
    virtual std::unique_ptr<InputFile> openForReading(const std::filesystem::path &file) = 0;

    // A new, empty file with a name of its own in the folder of target, to be
    // put in target's place by replaceFile once it is complete, while the
    // OutputFile still lives. Where the system allows, it has target's
    // permissions and group. Temporary files that earlier saves to target
    // left behind when they were cut short are removed first; a temporary
    // whose OutputFile lives is never taken for one.
    virtual std::unique_ptr<OutputFile> createTemporary(const std::filesystem::path &target) = 0;

    // Puts source in target's place in one step: a reader sees either the old
    // target or the whole new one. A target that may not be written is
    // refused (code 5), as it would be if it were written over.
    virtual void replaceFile(const std::filesystem::path &source, const std::filesystem::path &target) = 0;

    // Gives source the name target, which must be free, in one step: false,
    // and nothing changed, when target is taken, whatever it is. Other
    // failures throw.
    virtual bool placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target) = 0;

    // Removes file if it can; a cleanup step that never fails.
    virtual void removeFile(const std::filesystem::path &file) noexcept = 0;

    // The operating system's files.
    static FileAccess &real();
};

}  // namespace files
