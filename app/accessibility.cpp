// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QtGlobal>

// Qt 6.8 can ask a screen reader to announce a text; before it, the way to
// have a changed line read out was to present the caption as a notification,
// which a reader also speaks as "notification" before every line.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#define MOKEMOKE_ANNOUNCES 1
#include <QAccessibleAnnouncementEvent>
#else
#define MOKEMOKE_ANNOUNCES 0
#endif

namespace {

// A control lists as its children only those that are shown and lie, at
// least in part, inside the window: what a sighted reader sees of it.
class InViewAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(inView().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> shown = inView();
        if (index < 0 || index >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(inView().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> inView() const
    {
        QList<QWidget *> shown;
        const QWidget *top = widget()->window();
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || w->isHidden())
                continue;
            if (!QRect(w->mapTo(top, QPoint(0, 0)), w->size()).intersects(top->rect()))
                continue;
            shown.append(w);
        }
        return shown;
    }
};

// The caption strip: named by its line. A screen reader leaves a changed
// label unread unless it has the focus, so each new line is announced
// (tellCaption); without announcements the strip is a notification instead,
// which a reader reads out as it appears, wherever the focus is.
class CaptionAccessible : public QAccessibleWidget {
public:
    static constexpr QAccessible::Role kRole = MOKEMOKE_ANNOUNCES ? QAccessible::StaticText : QAccessible::Notification;

    explicit CaptionAccessible(QLabel *caption)
        : QAccessibleWidget(caption, kRole)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1StringView("CaptionStrip"))
        return new CaptionAccessible(static_cast<QLabel *>(widget));
    struct Kind {
        QLatin1StringView className;
        QAccessible::Role role;
        bool inViewOnly;
    };
    static constexpr Kind kKinds[] = {
        {QLatin1StringView("StoryWindow"), QAccessible::Window, true},
        {QLatin1StringView("SceneStage"), QAccessible::Client, true},
        {QLatin1StringView("PictureBox"), QAccessible::Graphic, false},
    };
    for (const Kind &k : kKinds) {
        if (className != k.className)
            continue;
        if (k.inViewOnly)
            return new InViewAccessible(widget, k.role);
        return new QAccessibleWidget(widget, k.role);
    }
    return nullptr;
}

}  // namespace

void tellCaption(QLabel *caption)
{
    QAccessibleEvent changed(caption, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    const QString line = caption->text();
    if (line.isEmpty())
        return;
#if MOKEMOKE_ANNOUNCES
    // Polite: a line still being read is finished before the next one, as a
    // reader who clicks on quickly still hears the story whole.
    QAccessibleAnnouncementEvent announced(caption, line);
    QAccessible::updateAccessibility(&announced);
#else
    QAccessibleEvent shown(caption, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

void tellPicture([[maybe_unused]] QWidget *picture)
{
    // The name's change has been told already. Qt 6.8's page hands a
    // changed name on to the browser only for texts and buttons; a control
    // shown again has all of its properties handed on.
#if defined(__EMSCRIPTEN__)
    QAccessibleEvent shown(picture, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFor);
}
