// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The floor for sound: the bare Qt window with a bare SDL output, opened
// before the window as the program opens its own (512-frame blocks, the
// device's format), that beeps on every press. What it costs and how soon it
// is heard is what SDL and the sound server cost by themselves.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr Uint16 kBlockFrames = 512;  // the program's block size
constexpr int kBeepMs = 60;
constexpr double kBeepHz = 1000.0;
constexpr float kBeepLevel = 0.25f;

struct Beeper {
    SDL_AudioSpec spec{};
    std::atomic<bool> pressed{false};
    int framesLeft = 0;  // audio thread only
    int phase = 0;  // audio thread only
};

void fill(void *userdata, Uint8 *stream, int bytes)
{
    auto &b = *static_cast<Beeper *>(userdata);
    std::memset(stream, 0, std::size_t(bytes));
    if (b.pressed.exchange(false))
        b.framesLeft = b.spec.freq * kBeepMs / 1000;
    auto *out = reinterpret_cast<Sint16 *>(stream);
    const int frames = bytes / int(sizeof(Sint16)) / b.spec.channels;
    const int period = int(b.spec.freq / kBeepHz);
    for (int f = 0; f < frames && b.framesLeft > 0; ++f, --b.framesLeft, ++b.phase) {
        // A square wave: loud from its very first sample.
        const auto v = Sint16((b.phase % period < period / 2 ? 1 : -1) * kBeepLevel * 32767);
        for (int c = 0; c < b.spec.channels; ++c)
            out[f * b.spec.channels + c] = v;
    }
}

class BeepWindow : public QWidget {
public:
    explicit BeepWindow(Beeper &beeper)
        : m_beeper(beeper)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *) override { m_beeper.pressed = true; }

private:
    Beeper &m_beeper;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGTERM must still end it
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "floor_beep: %s\n", SDL_GetError());
        return 1;
    }
    Beeper beeper;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = fill;
    want.userdata = &beeper;
    const SDL_AudioDeviceID device
        = SDL_OpenAudioDevice(nullptr, 0, &want, &beeper.spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        std::fprintf(stderr, "floor_beep: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(device, 0);

    BeepWindow window(beeper);
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(302, 235);
    window.show();
    const int status = QApplication::exec();
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return status;
}
