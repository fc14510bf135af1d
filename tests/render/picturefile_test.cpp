// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Picture files, each made byte by byte or by Qt's own writer: whole ones are
// read pixel for pixel, and every damaged or unusual one is refused with the
// reason, without waiting on a pipe.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "tests/support/filebytes.h"
#include "render/picturefile.h"
#include "tests/support/pipefile.h"
#include "tests/support/tempfolder.h"

namespace {

using Bytes = std::string;
using Failure = render::PictureFile::Failure;

// The picture file that holds these bytes, as the program reads it.
render::PictureFile readBack(const TempFolder &folder, const Bytes &bytes)
{
    // The name is the same for every call, so the cases of a test share one file and each result
    // belongs to the bytes written last.
    const auto file = folder.path() / "picture.bmp";
    writeBytes(file, bytes);
    return render::readPictureFile(file);
}

// Every pixel a colour of its own, so that a row read in the wrong place or
// order shows.
QRgb colourAt(int x, int y) { return qRgb(40 * x, 60 * y, 100 + 10 * x + y); }

QImage testPicture(int width, int height)
{
    // Up to 7 by 5 pixels the red and green values fit in a byte (40 * 6 = 240, 60 * 4 = 240). In
    // larger pictures qRgb keeps only their low eight bits.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourAt(x, y));
    return image;
}

Bytes savedByQt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT, not ASSERT: a fatal check returns without a value, which a function that returns
    // bytes cannot do.
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes.toStdString();
}

void put16(Bytes &b, std::size_t at, std::uint32_t v)
{
    // BMP numbers are stored low byte first: 1894, which is 0x0766, becomes 66 07. Nothing is
    // checked or grown here, so the bytes must already reach past the field.
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void put32(Bytes &b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xffff);
    put16(b, at + 2, v >> 16);
}

// A 24-bit BMP made by hand: the oldest 12-byte info header or the common
// 40-byte one, rows bottom-up as usual or top-down (a negative height).
Bytes handMade(int width, int height, bool coreHeader, bool topDown)
{
    const std::size_t infoBytes = coreHeader ? 12 : 40;
    // Rows are padded to a multiple of four bytes: for 5 pixels, (15 + 3) / 4 * 4 = 16.
    const std::size_t rowBytes = (std::size_t(width) * 3 + 3) / 4 * 4;
    const std::size_t offset = 14 + infoBytes;
    // Everything starts as zero, so header fields not set below and the padding at the end of each
    // row are zero and the bytes are the same on every run.
    Bytes b(offset + rowBytes * std::size_t(height), '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, std::uint32_t(b.size()));
    put32(b, 10, std::uint32_t(offset));
    put32(b, 14, std::uint32_t(infoBytes));
    // The 12-byte header has 16-bit sizes and no way to mark top-down rows, so topDown must be
    // false with it; the rows would otherwise be turned round without the header saying so.
    if (coreHeader) {
        put16(b, 18, std::uint32_t(width));
        put16(b, 20, std::uint32_t(height));
        put16(b, 22, 1);
        put16(b, 24, 24);
    } else {
        put32(b, 18, std::uint32_t(width));
        // A negative height goes in as two's complement: -3 becomes FD FF FF FF.
        put32(b, 22, std::uint32_t(topDown ? -height : height));
        put16(b, 26, 1);
        put16(b, 28, 24);
    }
    for (int row = 0; row < height; ++row) {
        // With three rows stored bottom-up, the first row in the file is y = 2 and the last is y =
        // 0.
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const QRgb c = colourAt(x, y);
            const std::size_t at = offset + std::size_t(row) * rowBytes + std::size_t(x) * 3;
            // A 24-bit pixel is stored as blue, green, red.
            b[at] = char(qBlue(c));
            b[at + 1] = char(qGreen(c));
            b[at + 2] = char(qRed(c));
        }
    }
    return b;
}

// Pixels that differ from the test picture (all of them if the size differs).
int wrongPixels(const QImage &read, int width, int height)
{
    // Comes before the loop because pixel() may not be asked for a place outside the picture.
    if (read.size() != QSize(width, height))
        return width * height;
    // Only the colour counts: the mask drops the alpha byte, which may differ between image
    // formats.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += (read.pixel(x, y) & 0xffffff) != (colourAt(x, y) & 0xffffff);
    return wrong;
}

TEST(PictureFile, WholePicturesAreReadPixelForPixel)
{
    // 5 pixels of 3 bytes: each row is padded from 15 to 16 bytes.
    constexpr int kWidth = 5, kHeight = 3;
    struct Case {
        const char *name;
        Bytes bytes;
    };
    // In the last case the file size in the header is still the one from before the 100 bytes were
    // added, so the bytes left over must not make the picture fail.
    const Case cases[] = {
        {"24-bit, as Qt writes it", savedByQt(testPicture(kWidth, kHeight))},
        {"24-bit, bottom-up, made by hand", handMade(kWidth, kHeight, false, false)},
        {"24-bit, top-down rows", handMade(kWidth, kHeight, false, true)},
        {"the oldest, 12-byte header", handMade(kWidth, kHeight, true, false)},
        {"bytes after the pixel data", handMade(kWidth, kHeight, false, false) + Bytes(100, 'x')},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const render::PictureFile read = readBack(folder, c.bytes);
        ASSERT_TRUE(read) << read.why;
        EXPECT_EQ(wrongPixels(read.picture, kWidth, kHeight), 0);
    }
}

TEST(PictureFile, APalettePictureKeepsItsColours)
{
    // Seven pixels a row is not a multiple of four, so padding is tested here too. In this format
    // setPixel takes an index into the colour table, here 0 to 2 along the diagonals.
    QImage image(7, 4, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(20, 30, 40)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint((x + y) % 3));
    TempFolder folder;
    const render::PictureFile read = readBack(folder, savedByQt(image));
    ASSERT_TRUE(read) << read.why;
    ASSERT_EQ(read.picture.size(), image.size());
    // pixel() gives the colour behind an index, not the index, so the comparison holds whichever
    // format the picture was read into.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(read.picture.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

TEST(PictureFile, BrokenPicturesAreRefusedWithTheReason)
{
    const Bytes good = savedByQt(testPicture(30, 20));  // 54 bytes of headers, 20 rows of 92 bytes
    // The reasons expected below are worked out from this layout (54 + 1840 = 1894), so the test
    // stops here if Qt writes another one.
    ASSERT_EQ(good.size(), 54u + 20u * 92u);
    // Takes its bytes by value, so the whole picture stays intact for the next case.
    auto cut = [](Bytes b, std::size_t size) {
        b.resize(size);
        return b;
    };
    // Changes only the header's offset of the pixel data; the pixels stay where they were.
    auto withOffset = [](Bytes b, std::uint32_t offset) {
        put32(b, 10, offset);
        return b;
    };
    // Run-length encoded data is as long as its header says.
    Bytes rle = handMade(4, 4, false, false);
    // The header now claims as many bytes of data as the whole file has, 102. Counted from offset
    // 54 they would end at 156.
    put32(rle, 30, 1);
    put32(rle, 34, std::uint32_t(rle.size()));

    QImage palette(16, 16, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    palette.fill(1);
    const Bytes paletteBytes = savedByQt(palette);

    struct Case {
        const char *name;
        Bytes bytes;
        const char *why;  // a part of the reason given
    };
    // Where the numbers are given, they show how the end is worked out. An offset of 0 is counted
    // from the end of the headers, hence 54 + 1840, and the negative height of the top-down
    // picture counts as three rows of 16 bytes, hence 54 + 48.
    const Case cases[] = {
        {"an empty file", "", "too short for the BMP headers: 0 bytes"},
        {"text, not a picture", "not a picture at all, only some text", "does not begin with the BMP signature"},
        {"\"BM\" and text", "BM not really a picture", "the info header runs past the end of the file"},
        {"the headers cut short", cut(good, 30), "the info header runs past the end of the file: 14 + 40 > 30"},
        {"only the headers", cut(good, 54), "the pixel data runs past the end of the file: 54 + 1840 bytes > 54"},
        {"the pixel data one byte short", cut(good, good.size() - 1),
         "the pixel data runs past the end of the file: 54 + 1840 bytes > 1893"},
        {"the pixel data cut to two rows", cut(good, 54 + 2 * 92), "the pixel data runs past the end"},
        {"the pixel data's offset past the end", withOffset(good, std::uint32_t(good.size()) + 10),
         "the pixel data begins past the end of the file: offset 1904 > 1894"},
        {"the pixel data's offset a row too far", withOffset(good, 54 + 92),
         "the pixel data runs past the end of the file: 146 + 1840 bytes > 1894"},
        {"an offset inside the headers, the data cut short", withOffset(cut(good, 1000), 0),
         "the pixel data runs past the end of the file: 54 + 1840 bytes > 1000"},
        {"top-down rows cut short", cut(handMade(5, 3, false, true), 54 + 16),
         "the pixel data runs past the end of the file: 54 + 48 bytes > 70"},
        {"the oldest header, pixel data cut short", cut(handMade(5, 3, true, false), 26 + 20),
         "the pixel data runs past the end of the file: 26 + 48 bytes > 46"},
        {"a palette picture cut short", cut(paletteBytes, paletteBytes.size() - 10),
         "the pixel data runs past the end"},
        {"run-length data longer than the file", rle, "the pixel data runs past the end of the file"},
        {"the signature only", "BM", "too short for the BMP headers: 2 bytes"},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const render::PictureFile read = readBack(folder, c.bytes);
        // Each of these files can be opened, so even the empty one is a bad picture and not a file
        // that failed to open.
        EXPECT_EQ(read.failure, Failure::NotAPicture);
        // No half-read picture is handed out, not even when only the last byte is missing.
        EXPECT_TRUE(read.picture.isNull());
        EXPECT_NE(read.why.find(c.why), std::string::npos) << read.why;
    }
}

TEST(PictureFile, OnlyPlainFilesAreOpened)
{
    TempFolder folder;
    const Bytes good = savedByQt(testPicture(4, 4));
    writeBytes(folder.path() / "real.bmp", good);
    std::filesystem::create_directory(folder.path() / "folder.bmp");

    struct Case {
        const char *name;
        std::filesystem::path file;
        const char *why;
    };
    // Both give the same failure, so only the reason tells a missing file from something else in
    // its place.
    const Case cases[] = {
        {"a missing file", folder.path() / "missing.bmp", "cannot open the file"},
        {"a folder", folder.path() / "folder.bmp", "it is not a plain file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const render::PictureFile read = render::readPictureFile(c.file);
        EXPECT_EQ(read.failure, Failure::CannotOpen);
        EXPECT_TRUE(read.picture.isNull());
        EXPECT_NE(read.why.find(c.why), std::string::npos) << read.why;
    }
#ifdef __unix__
    {
        // A pipe with no writer: opening it to read would wait for ever.
        PipeFile pipe(folder.path() / "pipe.bmp");
        // Without a pipe the checks below would meet a missing file, which is refused as
        // CannotOpen as well.
        ASSERT_TRUE(pipe.made());
        const render::PictureFile read = render::readPictureFile(folder.path() / "pipe.bmp");
        EXPECT_FALSE(pipe.waitedOn());
        EXPECT_EQ(read.failure, Failure::CannotOpen);
        EXPECT_NE(read.why.find("it is not a plain file"), std::string::npos) << read.why;
    }
    // A link to a plain file is read through.
    std::filesystem::create_symlink(folder.path() / "real.bmp", folder.path() / "link.bmp");
    // The check for a plain file must look at what the link leads to, not at the link itself.
    const render::PictureFile linked = render::readPictureFile(folder.path() / "link.bmp");
    ASSERT_TRUE(linked) << linked.why;
    EXPECT_EQ(wrongPixels(linked.picture, 4, 4), 0);
#endif
}

}  // namespace
