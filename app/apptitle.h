// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Shown on the title bar, the task bar and as the caption of the error box.
inline const QString kAppTitle = QStringLiteral("もけもけねふ");
