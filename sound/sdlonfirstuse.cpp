// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// SDL for the program itself, loaded when the sound output first calls it
// rather than by the system's loader before main. SDL brings some thirty
// libraries of its own (the sound servers' clients, their codecs, its video
// backends): mapping and binding them all before the first line of main cost
// the window about 3 ms and 2.5 MB, for an output that opens on a thread of its
// own anyway. The program is linked with these definitions in place of SDL's
// (and with --as-needed, so that SDL is no longer among the libraries it
// needs); each one finds SDL's own function on its first call.
//
// Hints set before SDL is loaded are kept here and handed to SDL as it loads:
// setting them must not load it on the window's thread.

#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// The library's name as Debian and every other system ship it (its soname).
constexpr const char *kLibrary = "libSDL2-2.0.so.0";

struct Hint {
    std::string name;
    std::optional<std::string> value;  // none: the hint is unset
};

struct Loaded {
    std::mutex lock;
    void *library = nullptr;  // guarded by lock
    std::vector<Hint> hints;  // set before the library was loaded; guarded by lock
};

Loaded &loaded()
{
    static Loaded l;
    return l;
}

// Without SDL there is no sound output, and the program cannot start: it says
// so and ends, as the system's loader would have before main.
[[noreturn]] void cannotLoad(const char *what)
{
    std::fprintf(stderr, "mokemoke: the sound library %s %s\n", kLibrary, what);
    std::fflush(stderr);
    std::_Exit(1);
}

void *symbolLocked(Loaded &l, const char *name)
{
    if (!l.library) {
        l.library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!l.library)
            cannotLoad((std::string("cannot be loaded: ") + dlerror()).c_str());
        using SetHint = decltype(&SDL_SetHint);
        const auto setHint = reinterpret_cast<SetHint>(dlsym(l.library, "SDL_SetHint"));
        if (!setHint)
            cannotLoad("has no SDL_SetHint");
        for (const Hint &hint : l.hints)
            setHint(hint.name.c_str(), hint.value ? hint.value->c_str() : nullptr);
        l.hints.clear();
    }
    void *symbol = dlsym(l.library, name);
    if (!symbol)
        cannotLoad((std::string("has no ") + name).c_str());
    return symbol;
}

// SDL's own function of that name, the library loaded on the first call.
template <typename Function>
Function real(const char *name)
{
    Loaded &l = loaded();
    const std::lock_guard guard(l.lock);
    return reinterpret_cast<Function>(symbolLocked(l, name));
}

}  // namespace

// Each function as SDL.h declares it, calling SDL's own.
#define MOKEMOKE_SDL_FORWARD(result, name, parameters, arguments)                   \
    extern "C" result SDLCALL name parameters                                       \
    {                                                                               \
        static const auto function = real<decltype(&name)>(#name);                  \
        return function arguments;                                                  \
    }

MOKEMOKE_SDL_FORWARD(int, SDL_AudioInit, (const char *driver), (driver))
MOKEMOKE_SDL_FORWARD(void, SDL_AudioQuit, (void), ())
MOKEMOKE_SDL_FORWARD(int, SDL_AudioStreamAvailable, (SDL_AudioStream * stream), (stream))
MOKEMOKE_SDL_FORWARD(int, SDL_AudioStreamFlush, (SDL_AudioStream * stream), (stream))
MOKEMOKE_SDL_FORWARD(int, SDL_AudioStreamGet, (SDL_AudioStream * stream, void *buf, int len), (stream, buf, len))
MOKEMOKE_SDL_FORWARD(int, SDL_AudioStreamPut, (SDL_AudioStream * stream, const void *buf, int len), (stream, buf, len))
MOKEMOKE_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
MOKEMOKE_SDL_FORWARD(void, SDL_FreeAudioStream, (SDL_AudioStream * stream), (stream))
MOKEMOKE_SDL_FORWARD(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev))
MOKEMOKE_SDL_FORWARD(const char *, SDL_GetCurrentAudioDriver, (void), ())
MOKEMOKE_SDL_FORWARD(int, SDL_GetDefaultAudioInfo, (char **name, SDL_AudioSpec *spec, int iscapture),
                     (name, spec, iscapture))
MOKEMOKE_SDL_FORWARD(const char *, SDL_GetError, (void), ())
MOKEMOKE_SDL_FORWARD(int, SDL_GetNumAudioDevices, (int iscapture), (iscapture))
MOKEMOKE_SDL_FORWARD(SDL_AudioStream *, SDL_NewAudioStream,
                     (const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
                      const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate),
                     (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))
MOKEMOKE_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                     (const char *device, int iscapture, const SDL_AudioSpec *desired, SDL_AudioSpec *obtained,
                      int allowed_changes),
                     (device, iscapture, desired, obtained, allowed_changes))
MOKEMOKE_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
MOKEMOKE_SDL_FORWARD(void, SDL_free, (void *mem), (mem))
MOKEMOKE_SDL_FORWARD(char *, SDL_getenv, (const char *name), (name))
MOKEMOKE_SDL_FORWARD(void *, SDL_memset, (SDL_OUT_BYTECAP(len) void *dst, int c, size_t len), (dst, c, len))

extern "C" SDL_bool SDLCALL SDL_SetHint(const char *name, const char *value)
{
    Loaded &l = loaded();
    {
        const std::lock_guard guard(l.lock);
        if (!l.library) {
            // Kept for SDL as it loads; the newest value of a hint wins there too.
            l.hints.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            return SDL_TRUE;
        }
    }
    static const auto function = real<decltype(&SDL_SetHint)>("SDL_SetHint");
    return function(name, value);
}
