// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/picturefile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "files/plainfile.h"

namespace render {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // the oldest info header: 16-bit sizes, no compression
constexpr std::uint32_t kInfoHeaderBytes = 40;  // the common one and all its longer successors

// Compression methods whose pixel data has a size that follows from the
// picture's width, height and depth.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
// Run-length encoded: the pixel data is as long as the header says.
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

std::uint32_t le16(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

PictureFile failed(PictureFile::Failure failure, std::string why)
{
    PictureFile result;
    result.failure = failure;
    result.why = std::move(why);
    return result;
}

// Opens the file for reading if it is a plain file; otherwise says why not.
std::string openPlainFile(const std::filesystem::path &path, QFile &file)
{
    files::PlainFile plain(path);
    if (!plain.isOpen())
        return plain.why();
    if (!file.open(plain.descriptor(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return file.errorString().toStdString();
    plain.release();  // the QFile closes it now
    return {};
}

}  // namespace

std::string checkBmpSizes(std::string_view head, std::uint64_t fileSize)
{
    const std::string size = std::to_string(fileSize);
    if (fileSize < kFileHeaderBytes + 4 || head.size() < kFileHeaderBytes + 4)
        return "the file is too short for the BMP headers: " + size + " bytes";
    if (head.substr(0, 2) != "BM")
        return "the file does not begin with the BMP signature \"BM\"";
    const std::uint64_t offset = le32(head, 10);
    const std::uint64_t infoBytes = le32(head, 14);
    if (infoBytes < kCoreHeaderBytes)
        return "the info header is too small: " + std::to_string(infoBytes) + " bytes";
    if (kFileHeaderBytes + infoBytes > fileSize)
        return "the info header runs past the end of the file: " + std::to_string(kFileHeaderBytes) + " + "
            + std::to_string(infoBytes) + " > " + size;
    if (offset > fileSize)
        return "the pixel data begins past the end of the file: offset " + std::to_string(offset) + " > " + size;

    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = kUncompressed, imageBytes = 0;
    if (infoBytes == kCoreHeaderBytes) {
        width = le16(head, 18);
        height = le16(head, 20);
        bits = le16(head, 24);
    } else if (infoBytes >= kInfoHeaderBytes) {
        width = std::int32_t(le32(head, 18));
        height = std::int32_t(le32(head, 22));
        bits = le16(head, 28);
        compression = le32(head, 30);
        imageBytes = le32(head, 34);
    } else {
        return {};  // a header of no common kind: the reader judges it
    }

    std::uint64_t pixelBytes = 0;
    if (compression == kUncompressed || compression == kBitFields || compression == kAlphaBitFields) {
        // Each row is padded to whole 32-bit words.
        const std::uint64_t rowBytes = (std::uint64_t(std::llabs(width)) * bits + 31) / 32 * 4;
        pixelBytes = rowBytes * std::uint64_t(std::llabs(height));
    } else if (compression == kRle8 || compression == kRle4) {
        pixelBytes = imageBytes;
    }
    // The reader takes an offset inside the headers to mean "right after
    // them", so the pixel data starts there at the earliest.
    const std::uint64_t start = std::max(offset, kFileHeaderBytes + infoBytes);
    if (start + pixelBytes > fileSize)
        return "the pixel data runs past the end of the file: " + std::to_string(start) + " + "
            + std::to_string(pixelBytes) + " bytes > " + size;
    return {};
}

PictureFile readPictureFile(const std::filesystem::path &path)
{
    QFile file;
    if (std::string why = openPlainFile(path, file); !why.empty())
        return failed(PictureFile::Failure::CannotOpen, "cannot open the file: " + why);

    // The extension names the format, as the story's files always have.
    const QByteArray format
        = QFileInfo(QString::fromStdU16String(path.filename().u16string())).suffix().toLower().toLatin1();
    if (format == "bmp") {
        // The reader would show a picture whose pixel data is cut short with
        // its missing part black: such a file is refused instead.
        const QByteArray head = file.read(qint64(kBmpHeadBytes));
        const std::string why
            = checkBmpSizes(std::string_view(head.constData(), std::size_t(head.size())), std::uint64_t(file.size()));
        if (!why.empty())
            return failed(PictureFile::Failure::NotAPicture, why);
        file.seek(0);
    }

    QImageReader reader(&file, format.isEmpty() ? QByteArray() : format);
    // A bitmap's signature and sizes were checked above: only the toolkit's
    // own bitmap reader is wanted. Guessing the format from the content would
    // first load every image plugin (and the JPEG library behind one), which
    // costs milliseconds at the first picture, before the window appears.
    if (format == "bmp")
        reader.setAutoDetectImageFormat(false);
    PictureFile result;
    result.picture = reader.read();
    if (result.picture.isNull())
        return failed(PictureFile::Failure::NotAPicture, reader.errorString().toStdString());
    return result;
}

}  // namespace render
