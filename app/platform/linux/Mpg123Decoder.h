// SPDX-License-Identifier: MIT
#pragma once

#include "voice/PCMAudio.h"

#include <QByteArray>

#include <optional>

namespace pippet::Mpg123Decoder {

// Whether the bytes start like an MP3 file: an ID3 tag or an MPEG audio frame.
bool recognises(const QByteArray& file);

// The whole file decoded with libmpg123 to 16-bit samples; none when no frame decodes.
std::optional<PCMAudio> decode(const QByteArray& file);

}  // namespace pippet::Mpg123Decoder
