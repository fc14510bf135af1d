// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Malformed wave files, each made byte by byte: every one is refused with an
// MixerError naming the reason, and none is read out of bounds (this table
// also runs in the AddressSanitizer build).

#include <gtest/gtest.h>

#ifdef __unix__
#include <sys/stat.h>
#endif

#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/support/buildlacks.h"
#include "tests/support/permissionsheld.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wavbuilder.h"
#include "sound/wavefile.h"
#include "tests/sound/offlinemixer.h"

using namespace sound;
using namespace wavtest;

namespace {

// One row of the table. `name` also becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores, as GoogleTest demands. `reason` is searched for inside
// the message, so a row does not fix the whole wording.
struct Case {
    const char *name;
    Bytes bytes;
    const char *reason;  // a part of the expected message
};

// The intact halves of a good file: 24 bytes of format chunk and 16 of data chunk, four mono
// samples. A row pairs its broken chunk with one of these, so that the refusal comes from the one
// thing that is wrong.
Bytes fmt16() { return chunk("fmt ", fmtPayload(1, 1, 22050, 16)); }
Bytes data16() { return chunk("data", samples16({1, 2, 3, 4})); }

// Cuts a copy down to its first `n` bytes and leaves the sizes written in its headers as they
// were. `n` must not exceed the length, as `resize` would then add zero bytes instead of cutting.
Bytes truncated(Bytes b, std::size_t n)
{
    b.resize(n);
    return b;
}

std::vector<Case> malformed()
{
    // 52 bytes long: 12 of RIFF header, 24 of format chunk, 16 of data chunk. Its RIFF size field
    // says 44, as the field counts from byte 8. The cuts and patches below rest on these numbers.
    const Bytes good = riff({fmt16(), data16()});
    std::vector<Case> t;
    t.push_back({"EmptyFile", {}, "not a RIFF WAVE"});
    t.push_back({"FourBytes", {'R', 'I', 'F', 'F'}, "not a RIFF WAVE"});
    t.push_back({"TruncatedHeader", truncated(good, 11), "not a RIFF WAVE"});
    // One byte more than the row before, and the header is whole: now its size field is believed,
    // and the 44 bytes it promises are not there.
    t.push_back({"HeaderOnly", truncated(good, 12), "RIFF size runs past"});
    t.push_back({"RifxBigEndian", riff({fmt16(), data16()}, -1, "WAVE", "RIFX"), "not a RIFF WAVE"});
    t.push_back({"RiffAvi", riff({fmt16(), data16()}, -1, "AVI "), "not a RIFF WAVE"});
    t.push_back(
        {"TextFile", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n', '!'}, "not a RIFF WAVE"});
    t.push_back({"NoFormatChunk", riff({data16()}), "no format chunk"});
    t.push_back({"NoDataChunk", riff({fmt16()}), "no data chunk"});
    // With both chunks missing, the format chunk is the one reported.
    t.push_back({"NoChunksAtAll", riff({}), "no format chunk"});
    t.push_back({"FormatChunkTooShort", riff({chunk("fmt ", truncated(fmtPayload(1, 1, 22050, 16), 14)), data16()}),
                 "format chunk is too short"});
    t.push_back({"EmptyDataChunk", riff({fmt16(), chunk("data", {})}), "data chunk is empty"});
    // A stereo 16-bit frame takes 4 bytes, so these 3 hold no whole frame and count as no sound at
    // all.
    t.push_back({"DataSmallerThanAFrame", riff({chunk("fmt ", fmtPayload(1, 2, 22050, 16)), chunk("data", {1, 2, 3})}),
                 "data chunk is empty"});
    t.push_back({"AdpcmCompressed", riff({chunk("fmt ", fmtPayload(2, 1, 22050, 4, 256)), data16()}), "not PCM"});
    // The format tag is judged before the sample size: 32 bits would be refused as well, but the
    // reason has to be "not PCM".
    t.push_back({"IeeeFloat", riff({chunk("fmt ", fmtPayload(3, 1, 22050, 32)), data16()}), "not PCM"});
    t.push_back({"MuLaw", riff({chunk("fmt ", fmtPayload(7, 1, 8000, 8)), data16()}), "not PCM"});
    t.push_back({"ExtensibleFloat", riff({chunk("fmt ", fmtExtensible(3, 1, 22050, 32)), data16()}), "not PCM"});
    // 30 bytes are enough for a plain format chunk, which needs 16, but not for the 40 of an
    // extensible one. The second length check is the one reached here.
    t.push_back({"ExtensibleTooShort", riff({chunk("fmt ", truncated(fmtExtensible(1, 1, 22050, 16), 30)), data16()}),
                 "extensible format chunk is too short"});
    t.push_back(
        {"TwentyFourBit", riff({chunk("fmt ", fmtPayload(1, 1, 22050, 24)), chunk("data", Bytes(9, 1))}), "24 bits"});
    t.push_back({"ThirtyTwoBit", riff({chunk("fmt ", fmtPayload(1, 1, 22050, 32)), data16()}), "32 bits"});
    t.push_back({"FourBit", riff({chunk("fmt ", fmtPayload(1, 1, 22050, 4, 1)), data16()}), "4 bits"});
    t.push_back({"ZeroBit", riff({chunk("fmt ", fmtPayload(1, 1, 22050, 0, 1)), data16()}), "0 bits"});
    t.push_back({"ZeroChannels", riff({chunk("fmt ", fmtPayload(1, 0, 22050, 16, 2)), data16()}), "no channels"});
    t.push_back({"NineChannels", riff({chunk("fmt ", fmtPayload(1, 9, 22050, 16)), chunk("data", Bytes(18, 0))}),
                 "too many channels"});
    // 65535 channels of 2 bytes make a frame too big for the 16-bit block alignment field, so the
    // row states an alignment of 2. That does not match either, yet the channel count must be the
    // reason given.
    t.push_back(
        {"HugeChannelCount", riff({chunk("fmt ", fmtPayload(1, 65535, 22050, 16, 2)), data16()}), "too many channels"});
    t.push_back({"ZeroRate", riff({chunk("fmt ", fmtPayload(1, 1, 0, 16)), data16()}), "sample rate"});
    t.push_back({"HugeRate", riff({chunk("fmt ", fmtPayload(1, 1, 4000000000u, 16)), data16()}), "sample rate"});
    // Two channels of 16 bits need an alignment of 4.
    t.push_back({"BlockAlignLies", riff({chunk("fmt ", fmtPayload(1, 2, 22050, 16, 3)), data16()}), "block alignment"});
    t.push_back({"RiffSizeLiesLonger", riff({fmt16(), data16()}, 1000), "RIFF size runs past"});
    // The reason is kept short on purpose: it also fits the message for a size beyond what a sound
    // effect may hold, which AHugeFileIsJudgedByItsHeader expects when reading from a file.
    t.push_back({"RiffSizeHuge", riff({fmt16(), data16()}, 0xFFFFFFFF), "RIFF size runs past"});
    // The size counts the four letters "WAVE", so anything below 4 contradicts the header itself.
    t.push_back({"RiffSizeTooSmall", riff({fmt16(), data16()}, 2), "RIFF size is too small"});
    // The RIFF chunk ends after "WAVE", the format chunk, the data chunk's header and 2 of its 8
    // sample bytes. All the bytes are in the file, so this shows that chunks are held to the RIFF
    // size and not just to the end of the file.
    t.push_back({"RiffSizeCutsTheData", riff({fmt16(), data16()}, 4 + 24 + 8 + 2), "chunk's size runs past"});
    t.push_back({"DataSizeLies", riff({fmt16(), chunk("data", samples16({1, 2}), 1000)}), "chunk's size runs past"});
    t.push_back(
        {"DataSizeHuge", riff({fmt16(), chunk("data", samples16({1, 2}), 0xFFFFFFFF)}), "chunk's size runs past"});
    // In 32 bits, 0xFFFFFFF9 plus the 8 bytes of the chunk's header comes to 1. A bounds check
    // that adds them up in 32 bits would let this size through.
    t.push_back({"DataSizeWrapsAround", riff({fmt16(), chunk("data", samples16({1, 2}), 0xFFFFFFF9)}),
                 "chunk's size runs past"});
    t.push_back({"FormatSizeHuge", riff({chunk("fmt ", fmtPayload(1, 1, 22050, 16), 0xFFFFFFF0), data16()}),
                 "chunk's size runs past"});
    // A chunk that is only skipped needs its size checked too, or the step to the next chunk would
    // land outside the bytes.
    t.push_back({"UnknownChunkSizeLies", riff({fmt16(), chunk("LIST", {1, 2, 3, 4}, 0x7FFFFFFF), data16()}),
                 "chunk's size runs past"});
    t.push_back({"TruncatedChunkHeader",
                 [&] {
                     Bytes b = riff({fmt16(), data16()});
                     b.insert(b.end(), {'J', 'U', 'N', 'K'});  // a header without its size
                     // Counts the four new bytes in the RIFF size, 44 to 48, so that the reader
                     // gets as far as the stray letters. The low byte alone is enough, as nothing
                     // carries.
                     b[4] += 4;
                     return b;
                 }(),
                 "chunk header runs past"});
    t.push_back({"FileCutInTheData", truncated(good, good.size() - 3), "RIFF size runs past"});
    t.push_back({"FileCutInTheFormat",
                 [&] {
                     Bytes b = truncated(good, 30);
                     // Makes the RIFF size agree with the cut, 22 for 30 bytes; otherwise the RIFF
                     // size would be refused first. What remains is a format chunk that claims 16
                     // bytes and has 10.
                     b[4] = 30 - 8;
                     return b;
                 }(),
                 "chunk's size runs past"});
    return t;
}

// Holds no state: each test makes its own mixer, so no row can affect another.
class Malformed : public ::testing::TestWithParam<Case> { };

}  // namespace

TEST_P(Malformed, IsRefusedWithAReason)
{
    const Case &c = GetParam();
    // An exactly-sized heap copy, so that the sanitizer sees any read past its end.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.bytes.size()]);
    // An empty vector may give a null pointer, which `memcpy` must not get even for zero bytes.
    if (!c.bytes.empty())
        std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
    const std::span<const std::uint8_t> view(exact.get(), c.bytes.size());

    OfflineMixer offline(MixSpec{44100, 2, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    try {
        mix.openWave(view, "bad.wav");
        // `FAIL` returns from the test and throws nothing, so the handler below sees only what
        // `openWave` threw.
        FAIL() << "accepted";
    } catch (const MixerError &e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("bad.wav: "), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    }
    // A refused wave leaves no entry behind in the cache.
    EXPECT_EQ(mix.cache()->waveCount(), 0u);
}

// The same table read from disk: the reasons must be the same, and the message names the whole
// path instead of a given name.
TEST_P(Malformed, IsRefusedFromAFileToo)
{
    const Case &c = GetParam();
    TempFolder dir;
    const auto file = dir.path() / "bad.wav";
    writeFile(file, c.bytes);
    OfflineMixer offline(MixSpec{44100, 2, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    try {
        mix.openWave(file);
        FAIL() << "accepted";
    } catch (const MixerError &e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Malformed, ::testing::ValuesIn(malformed()),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

TEST(WaveFile, MissingFileIsRefused)
{
    TempFolder dir;
    OfflineMixer offline(MixSpec{});
    Mixer &mix = offline.mixer;
    try {
        mix.openWave(dir.path() / "nothing.wav");
        FAIL();
    } catch (const MixerError &e) {
        EXPECT_NE(std::string(e.what()).find("nothing.wav: cannot open"), std::string::npos) << e.what();
    }
}

// A sound file of absurd size is judged by its header: a file that is no
// sound, or one whose header claims more than a sound effect may hold, is
// refused before the rest of it is read.
TEST(WaveFile, AHugeFileIsJudgedByItsHeader)
{
    const struct {
        const char *what;
        Bytes start;
        std::uintmax_t size;
        const char *reason;
    } cases[] = {
        {"300 MB of bytes that are no sound", Bytes(16, 0x5a), 300u << 20, "not a RIFF WAVE file"},
        {"a header that claims 4 GB",
         {'R', 'I', 'F', 'F', 0xf0, 0xff, 0xff, 0xff, 'W', 'A', 'V', 'E'},
         64,
         "the RIFF size runs past what a sound effect may hold (4294967288 > 268435456 bytes)"},
    };
    // The first file is also above the limit of 268435456 bytes, yet is refused for its first
    // bytes. The second is only 64 bytes long; its size field 0xfffffff0 plus 8 gives the
    // 4294967288 in the message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const auto file = dir.path() / "huge.wav";
        writeFile(file, c.start);
        std::filesystem::resize_file(file, c.size);  // sparse where the system allows
        OfflineMixer offline(MixSpec{});
        try {
            offline.mixer.openWave(file);
            FAIL() << "accepted";
        } catch (const MixerError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(WaveFile, FolderIsRefused)
{
    TempFolder dir;
    OfflineMixer offline(MixSpec{});
    Mixer &mix = offline.mixer;
    EXPECT_THROW(mix.openWave(dir.path()), MixerError);
}

TEST(WaveFile, UnreadableFileIsRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no read right in a file's mode; only an access list denies reading";
#else
    SKIP_IF_LACKING(lacks::otherUsers);
    TempFolder dir;
    const auto file = dir.path() / "locked.wav";
    // The lambda reports by its return value: an empty string means refused as expected, and any
    // other text says what went wrong.
    const std::string wrong = whereModesHold(dir.path(), [&]() -> std::string {
        writeFile(file, wav16(22050, 1, {1, 2}));
        std::filesystem::permissions(file, std::filesystem::perms::none);
        OfflineMixer offline(MixSpec{});
        try {
            offline.mixer.openWave(file);
            return "opened";
        } catch (const FileAccessError &e) {
            return std::string(e.what()).find("locked.wav: cannot open the file (") != std::string::npos
                ? std::string()
                : std::string("refused without naming the file and why: ") + e.what();
        } catch (const MixerError &e) {
            return std::string("refused as if its content were wrong: ") + e.what();
        }
    });
    EXPECT_EQ(wrong, "");
#endif
}

TEST(WaveFile, OnlyPlainFilesAreRead)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / "folder.wav");
    OfflineMixer offline(MixSpec{});
    Mixer &mix = offline.mixer;
    EXPECT_THROW(mix.openWave(dir.path() / "folder.wav"), MixerError);
#ifdef __unix__
    // A pipe with no writer: opening it for reading would wait for ever.
    const auto pipe = dir.path() / "pipe.wav";
    // Mode 0600 lets the owner read the pipe, so a refusal cannot come from missing rights.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THROW(mix.openWave(pipe), MixerError);
#endif
}

TEST(WaveFile, WellFormedVariantsAreAccepted)
{
    // Trailing bytes after the RIFF chunk, data before fmt, a second fmt chunk
    // (ignored), a last odd chunk without its pad byte.
    const Bytes variants[] = {
        [] {
            Bytes b = riff({fmt16(), data16()});
            b.insert(b.end(), {0, 0, 0});
            return b;
        }(),
        riff({data16(), fmt16()}),
        riff({fmt16(), chunk("fmt ", fmtPayload(3, 1, 22050, 32)), data16()}),
        riff({fmt16(), data16(), chunk("note", {1, 2, 3}, -1, false)}),
        wav8(8000, 2, {0, 255, 128, 128}),
    };
    for (const Bytes &b : variants) {
        const wavefile::PcmView v = wavefile::parse(b, "ok.wav");
        // The shortest is the last: four bytes of 8-bit stereo are 2 frames. The others hold 4.
        EXPECT_GE(v.frames, 2u);
        EXPECT_LE(v.data.data() + v.data.size(), b.data() + b.size());
    }
}

// Thousands of deterministic corruptions of a good file: each either opens or
// is refused with an MixerError; none crashes (see the sanitizer build).
TEST(WaveFile, CorruptedBytesNeverCrash)
{
    // The LIST chunk has an odd length and so a pad byte, which puts the padding within reach of
    // the edits.
    const Bytes good = riff({chunk("LIST", {'x', 'y', 'z'}), fmt16(), chunk("data", samples16({1, -2, 3, -4, 5}))});
    std::uint64_t state = 0x5EED;
    auto next = [&] {
        // A linear congruential generator with a fixed seed, so a failure comes back on every run.
        // The upper bits are used because the low ones repeat after short periods.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    };
    OfflineMixer offline(MixSpec{22050, 1, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    int opened = 0, refused = 0;
    for (int i = 0; i < 4000; ++i) {
        Bytes b = good;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (next() % 3) {
            case 0:
                b[next() % b.size()] = std::uint8_t(next());
                break;
            case 1:
                b[next() % b.size()] ^= std::uint8_t(1u << (next() % 8));
                break;
            case 2:
                // Can cut down to nothing or keep the full length, but never grows the file.
                b.resize(next() % (b.size() + 1));
                break;
            }
            // Leaves the loop over the edits: another one would take a remainder by a size of
            // zero.
            if (b.empty())
                break;
        }
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[b.size()]);
        if (!b.empty())
            std::memcpy(exact.get(), b.data(), b.size());
        try {
            // Each wave that opens is freed at once, or the cache would not be empty at the end.
            mix.freeWaveAndStopItsSounds(
                mix.openWave(std::span<const std::uint8_t>(exact.get(), b.size()), "fuzz.wav"));
            ++opened;
        } catch (const MixerError &) {
            ++refused;
        }
    }
    // Both outcomes must occur: were every file refused, the code behind the checks would never
    // have run.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(mix.cache()->waveCount(), 0u);
}
