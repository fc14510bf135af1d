// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "assetgen.h"

// Placeholder until the writer lands.
void assetgen::writePlayerData(const std::filesystem::path &) {}
