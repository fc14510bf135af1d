// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>

// The program's icon: mokemoke's silhouette as 16 × 16 pixel art, offered at
// 16, 32, 48, 64 and 128 pixels.
QIcon appIcon();

// One size of the icon, enlarged from the 16 × 16 design without smoothing so
// every design pixel stays a crisp square.
QImage appIconImage(int size);
