// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "files/inputfile.h"

// Bytes handed out a few at a time, as a real file may come: a reader must
// get the same values whatever the pieces' size.
class PiecesInput final : public files::InputFile {
public:
    PiecesInput(std::string_view bytes, std::size_t pieceSize)
        : m_bytes(bytes)
        , m_pieceSize(std::max<std::size_t>(pieceSize, 1))
    {
    }

    std::string_view read() override
    {
        const std::string_view piece = m_bytes.substr(0, m_pieceSize);
        m_bytes.remove_prefix(piece.size());
        return piece;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pieceSize;
};
