// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/heldkeyfilter.h"

#include <QKeyEvent>

bool HeldKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The shortcut check comes before the press itself: taking it keeps the
    // buttons' mnemonics (Alt+Y) from seeing a repeat.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // A key press or release reaches its window first, then is passed on to
    // the widget with the focus: judged once, where it enters. The shortcut
    // check is sent once, straight to the object with the focus, before any
    // window shortcut (the reset keys among them) may run: judged there.
    if (type != QEvent::ShortcutOverride && !watched->isWindowType())
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    bool repeat = key->isAutoRepeat();
    if (type == QEvent::KeyRelease) {
        if (!repeat) {
            // Maybe a real release, maybe the first half of a repeat: the
            // press that follows tells.
            m_releasedKey = key->key();
            m_releasedAt = key->timestamp();
        }
    } else if (key->timestamp() != 0 && key->timestamp() == m_releasedAt && key->key() == m_releasedKey) {
        // No finger lifts and presses a key again within the same millisecond.
        repeat = true;
    }
    if (!repeat)
        return false;
    event->accept();
    return true;
}
