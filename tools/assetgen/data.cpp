// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tools/assetgen/assetgen.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "playerdata/playerdata.h"
#include "playerdata/playerfile.h"
#include "folders/programfolder.h"
#include "files/fileerror.h"
#include "files/safewrite.h"

using namespace playerdata;

namespace {

// Family and given names in Shift-JIS. Their counts share no factor, so
// entry i, family i mod 17 with given name i mod 14, repeats no pair within
// the 17 * 14 = 238 combinations, more than the list's 226 entries.
constexpr std::array<std::string_view, 17> kFamilyNames{
    "\x8d\xb2\x93\xa1",  // 佐藤
    "\x97\xe9\x96\xd8",  // 鈴木
    "\x8d\x82\x8b\xb4",  // 高橋
    "\x93\x63\x92\x86",  // 田中
    "\x88\xc9\x93\xa1",  // 伊藤
    "\x93\x6e\x95\xd3",  // 渡辺
    "\x8e\x52\x96\x7b",  // 山本
    "\x92\x86\x91\xba",  // 中村
    "\x8f\xac\x97\xd1",  // 小林
    "\x89\xc1\x93\xa1",  // 加藤
    "\x8b\x67\x93\x63",  // 吉田
    "\x8e\x52\x93\x63",  // 山田
    "\x8d\xb2\x81\x58\x96\xd8",  // 佐々木
    "\x8e\x52\x8c\xfb",  // 山口
    "\x8f\xbc\x96\x7b",  // 松本
    "\x88\xe4\x8f\xe3",  // 井上
    "\x96\xd8\x91\xba",  // 木村
};

constexpr std::array<std::string_view, 14> kGivenNames{
    "\x91\xbe\x98\x59",  // 太郎
    "\x89\xd4\x8e\x71",  // 花子
    "\x8c\x92\x88\xea",  // 健一
    "\x94\xfc\x8d\xe7",  // 美咲
    "\xe3\xc4\x91\xbe",  // 翔太
    "\x97\x52\x94\xfc",  // 由美
    "\x91\xe5\x95\xe3",  // 大輔
    "\x90\x5e\x97\x9d\x8e\x71",  // 真理子
    "\x98\x61\x96\xe7",  // 和也
    "\x8c\x62\x8e\x71",  // 恵子
    "\x90\xbd",  // 誠
    "\x92\xbc\x94\xfc",  // 直美
    "\x8d\x5f\x93\xf1",  // 浩二
    "\x82\xb3\x82\xad\x82\xe7",  // さくら
};

static_assert(kFamilyNames.size() * kGivenNames.size() >= kNameCount, "every name must differ");

std::string nameFileBytes()
{
    std::string bytes;
    for (std::size_t i = 0; i < kNameCount; ++i) {
        bytes += kFamilyNames[i % kFamilyNames.size()];
        bytes += kGivenNames[i % kGivenNames.size()];
        bytes += "\r\n";
    }
    return bytes;
}

void write(const std::filesystem::path &file, std::string_view bytes)
{
    try {
        writeFileSafely(FileAccess::real(), file, bytes);
    } catch (const files::FileError &e) {
        throw std::runtime_error("cannot write " + file.string() + ": " + e.reason());
    }
}

}  // namespace

void assetgen::writePlayerData(const folders::ProgramFolder &folder)
{
    // A developer's own my.dat may lie in the build folder: it is data, never
    // something to regenerate.
    const std::filesystem::path playerFile = folder.playerFile();
    std::error_code error;
    const bool playerFileExists = std::filesystem::exists(playerFile, error);
    if (error)
        throw std::runtime_error("cannot look for " + playerFile.string() + ": " + error.message());
    if (!playerFileExists) {
        PlayerData defaults{};
        applyGameDefaults(defaults.record);
        write(playerFile, writePlayerFile(defaults));
    }
    write(folder.nameFile(), nameFileBytes());
}
