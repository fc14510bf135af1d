// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#ifdef __unix__

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// Runs `check` where a file's mode really stops its reader: directly for an
// ordinary user; for root, whom modes do not stop (and the suite runs as root
// on CI), in a child process that has become the user "nobody", with `folder`
// opened to it. `check` returns what went wrong, or nothing; so does this, or
// why it could not run the check at all.
inline std::string whereModesHold(const std::filesystem::path &folder, const std::function<std::string()> &check)
{
    if (::geteuid() != 0)
        return check();
    const passwd *nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return "no user \"nobody\" to run the check as";
    std::filesystem::permissions(folder, std::filesystem::perms::all, std::filesystem::perm_options::add);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe to the check";
    const pid_t child = ::fork();
    if (child < 0)
        return "the check could not be started";
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string said;
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            said = "could not become \"nobody\"";
        else
            said = check();
        for (std::size_t sent = 0; sent < said.size();) {
            const ssize_t n = ::write(pipeEnds[1], said.data() + sent, said.size() - sent);
            if (n <= 0)
                break;
            sent += std::size_t(n);
        }
        ::_exit(0);  // nothing of the test program's own ending runs twice
    }
    ::close(pipeEnds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        said.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the check ended abnormally";
    return said;
}

#endif
