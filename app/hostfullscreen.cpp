// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/hostfullscreen.h"

#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

// The Fullscreen API on the element the page gave the program (its loader's
// qtContainerElements), the page's own otherwise. A refusal is no error: the
// page stays as it is, and the browser's answer is what the program hears.
EM_JS(void, mokemoke_askHostFullScreen, (bool on), {
    const element = (Module['qtContainerElements'] || [])[0] || document.documentElement;
    const page = element.ownerDocument;
    if (on && !page.fullscreenElement && element.requestFullscreen)
        element.requestFullscreen().catch(() => {});
    else if (!on && page.fullscreenElement)
        page.exitFullscreen().catch(() => {});
});
EM_JS(bool, mokemoke_hostIsFullScreen, (), { return !!document.fullscreenElement; });
#endif

namespace hostfullscreen {

namespace {

std::function<void(bool)> &listener()
{
    static std::function<void(bool)> changed;
    return changed;
}

}  // namespace

#if defined(__EMSCRIPTEN__)

void ask(bool on) { mokemoke_askHostFullScreen(on); }

bool isOn() { return mokemoke_hostIsFullScreen(); }

void watch(std::function<void(bool on)> changed)
{
    listener() = std::move(changed);
    // The browser's event is listened for once; it tells whoever listens now.
    static bool listening = false;
    if (std::exchange(listening, true))
        return;
    emscripten_set_fullscreenchange_callback(
        EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false,
        [](int, const EmscriptenFullscreenChangeEvent *event, void *) -> EM_BOOL {
            if (listener())
                listener()(event->isFullscreen != 0);
            return EM_FALSE;
        });
}

#else

void ask(bool) {}

bool isOn() { return false; }

void watch(std::function<void(bool on)> changed) { listener() = std::move(changed); }

#endif

}  // namespace hostfullscreen
