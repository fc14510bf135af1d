// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace sound {

// SDL's reason for its last failure, for our messages.
std::string sdlError();

}  // namespace sound
