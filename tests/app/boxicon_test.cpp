// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/boxicon.h"
#include "tests/app/sharpness.h"

namespace {

struct Kind {
    QMessageBox::Icon kind;
    QStyle::StandardPixmap standard;
    const char *name;
};
constexpr Kind kTable[] = {
    {QMessageBox::Information, QStyle::SP_MessageBoxInformation, "information"},
    {QMessageBox::Warning, QStyle::SP_MessageBoxWarning, "warning"},
    {QMessageBox::Critical, QStyle::SP_MessageBoxCritical, "critical"},
    {QMessageBox::Question, QStyle::SP_MessageBoxQuestion, "question"},
};
// The ratios readers' screens have: plain, the scaled desktops' usual
// steps, and a phone-like 3.
constexpr qreal kRatios[] = {1, 1.25, 1.5, 2, 3};

const Kind &kindOf(QMessageBox::Icon kind)
{
    return *std::find_if(std::begin(kTable), std::end(kTable), [kind](const Kind &k) { return k.kind == kind; });
}

std::string nameOf(QMessageBox::Icon kind) { return kindOf(kind).name; }

// Above this alpha a pixel counts as solid.
constexpr int kSolid = 247;

// The share of the solid pixels that are (nearly) white: the sign's mark.
double whiteShare(const QImage &icon)
{
    const QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    int solid = 0, white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < kSolid)
                continue;
            ++solid;
            if (qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230)
                ++white;
        }
    }
    return solid ? double(white) / solid : 0;
}

// The size the box shows its icon at: the style's own icon's (Fusion's are
// 32 pixels, below its metric of 48), so that the box keeps its layout.
QSize shownSize(QMessageBox::Icon kind, const QWidget &box)
{
    const int metric = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    return box.style()->standardIcon(kindOf(kind).standard, nullptr, &box).actualSize(QSize(metric, metric));
}

// An icon theme of the test's own in a folder of its own, the desktop's theme
// for as long as it lives; the previous one comes back afterwards.
class FixtureIconTheme {
public:
    FixtureIconTheme()
        : m_oldName(QIcon::themeName())
        , m_oldPaths(QIcon::themeSearchPaths())
    {
    }
    ~FixtureIconTheme()
    {
        QIcon::setThemeSearchPaths(m_oldPaths);
        QIcon::setThemeName(m_oldName);
    }
    FixtureIconTheme(const FixtureIconTheme &) = delete;
    FixtureIconTheme &operator=(const FixtureIconTheme &) = delete;

    // A theme whose only icon, `name`, is a solid square of `colour` in each
    // of `sizes`.
    bool install(const QString &name, QRgb colour, const std::vector<int> &sizes)
    {
        if (!m_dir.isValid())
            return false;
        const QDir theme(m_dir.filePath(QStringLiteral("fixture")));
        QStringList folders;
        QString sections;
        for (const int size : sizes) {
            const QString folder = QStringLiteral("%1x%1/status").arg(size);
            folders << folder;
            sections += QStringLiteral("\n[%1]\nSize=%2\nType=Fixed\n").arg(folder).arg(size);
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(colour);
            if (!theme.mkpath(folder) || !image.save(theme.filePath(folder + QLatin1Char('/') + name + ".png")))
                return false;
        }
        QFile index(theme.filePath(QStringLiteral("index.theme")));
        if (!index.open(QIODevice::WriteOnly))
            return false;
        const QString text
            = QStringLiteral("[Icon Theme]\nName=Fixture\nDirectories=%1\n").arg(folders.join(QLatin1Char(',')))
            + sections;
        if (index.write(text.toUtf8()) < 0)
            return false;
        index.close();
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("fixture"));
        return true;
    }

private:
    QString m_oldName;
    QStringList m_oldPaths;
    QTemporaryDir m_dir;
};

}  // namespace

// Every kind at every ratio: as large as the box shows it, in as many
// pixels as the screen has there, and drawn in those pixels: its edges as
// sharp as a pixel allows, not an image of fewer pixels enlarged.
TEST(BoxIcon, EveryKindIsCrispAtEveryRatio)
{
    QMessageBox box;
    for (const Kind &k : kTable) {
        const QSize shown = shownSize(k.kind, box);
        for (const qreal ratio : kRatios) {
            SCOPED_TRACE(std::string(k.name) + " at ratio " + std::to_string(ratio));
            const QPixmap icon = boxicon::pixmap(k.kind, box, ratio);
            ASSERT_FALSE(icon.isNull());
            EXPECT_DOUBLE_EQ(icon.devicePixelRatio(), ratio);
            EXPECT_EQ(icon.size(), (QSizeF(shown) * ratio).toSize());
            EXPECT_EQ(icon.deviceIndependentSize().toSize(), shown);
            // Sharp steps along the sign's outline and its mark (an image
            // enlarged from the box's 1x size has none).
            EXPECT_GE(sharpSteps(icon.toImage()), icon.width() / 4);
            // A coloured sign with a white mark on it.
            const double white = whiteShare(icon.toImage());
            EXPECT_GT(white, 0.05);
            EXPECT_LT(white, 0.5);
        }
    }
}

// The measure itself: the same icon drawn small and enlarged is blurred.
TEST(BoxIcon, AnIconEnlargedFromFewerPixelsIsNotCrisp)
{
    QMessageBox box;
    const QImage small = boxicon::pixmap(QMessageBox::Critical, box, 1).toImage();
    const QImage enlarged = small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GE(sharpSteps(small), small.width() / 4);
    EXPECT_EQ(sharpSteps(enlarged), 0);
}

// Each kind looks different at every ratio: a reader tells a question from an
// error at a glance (and the tests tell the boxes apart by their icons).
TEST(BoxIcon, TheKindsAreToldApart)
{
    QMessageBox box;
    for (const qreal ratio : kRatios) {
        for (const Kind &a : kTable) {
            for (const Kind &b : kTable) {
                if (a.kind == b.kind)
                    continue;
                SCOPED_TRACE(std::string(a.name) + " and " + b.name + " at ratio " + std::to_string(ratio));
                EXPECT_NE(boxicon::pixmap(a.kind, box, ratio).toImage(), boxicon::pixmap(b.kind, box, ratio).toImage());
            }
        }
    }
    EXPECT_TRUE(boxicon::pixmap(QMessageBox::NoIcon, box, 2).isNull());
}

// A desktop icon theme keeps its look where it has an image of at least the
// screen's pixels; where it has only a smaller one, or none for the kind,
// the box's icon is the program's own, crisp.
TEST(BoxIcon, ADesktopThemeWinsOnlyWithEnoughPixels)
{
    constexpr QRgb kThemeColour = 0xffff00ff;
    QMessageBox box;
    // A theme with images of the style's size and of twice that.
    const int metric = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    FixtureIconTheme theme;
    ASSERT_TRUE(theme.install(QStringLiteral("dialog-question"), kThemeColour, {metric, 2 * metric}));
    struct Case {
        QMessageBox::Icon kind;
        qreal ratio;
        bool theme;
    };
    const Case cases[] = {
        {QMessageBox::Question, 1, true},  // the theme's image of the shown size
        {QMessageBox::Question, 1.5, true},  // its twice as large one made smaller
        {QMessageBox::Question, 2, true},  // its twice as large one
        {QMessageBox::Question, 3, false},  // the largest would be enlarged
        {QMessageBox::Critical, 2, false},  // the theme has no such icon
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(nameOf(c.kind) + " at ratio " + std::to_string(c.ratio));
        // The box shows the theme's icon at the style's size, as it did before.
        const QSize shown = shownSize(c.kind, box);
        if (c.kind == QMessageBox::Question) {
            EXPECT_EQ(shown, QSize(metric, metric));
        }
        const QPixmap icon = boxicon::pixmap(c.kind, box, c.ratio);
        ASSERT_FALSE(icon.isNull());
        EXPECT_DOUBLE_EQ(icon.devicePixelRatio(), c.ratio);
        EXPECT_EQ(icon.size(), (QSizeF(shown) * c.ratio).toSize());
        const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
        // The theme's square fills the corners; the program's signs leave them clear.
        EXPECT_EQ(image.pixel(0, 0) == kThemeColour, c.theme);
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) == kThemeColour, c.theme);
    }
}
