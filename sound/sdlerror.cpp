// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/sdlerror.h"

#include <SDL.h>

namespace sound {

std::string sdlError()
{
    const char *e = SDL_GetError();
    return (e && *e) ? std::string(e) : std::string("unknown SDL error");
}

}  // namespace sound
