// SPDX-License-Identifier: MIT
#include "platform/linux/Mpg123Decoder.h"

#include <mpg123.h>

#include <memory>
#include <mutex>

namespace pippet::Mpg123Decoder {

// Turns an MP3 file held in memory into 16-bit samples. decode() turns away bytes that
// recognises() does not accept, limits libmpg123 to signed 16-bit output, feeds it the whole file
// at once and then reads the result in chunks. Sample rate and channel count come from the
// decoder's report of a new format, which arrives ahead of the samples it describes.
bool recognises(const QByteArray& file) {
    if (file.startsWith("ID3")) return true;
    // A frame header is four bytes long and starts with eleven set bits: the whole first byte and
    // the top three of the second. FF FB passes, as FB & E0 is E0; FF D8 does not, as D8 & E0 is
    // C0.
    return file.size() >= 4 && uchar(file[0]) == 0xFF && (uchar(file[1]) & 0xE0) == 0xE0;
}

std::optional<PCMAudio> decode(const QByteArray& file) {
    if (!recognises(file)) return std::nullopt;
    static std::once_flag initialised;
    // Keeps the library's set-up to one run even when several threads decode at the same time.
    std::call_once(initialised, [] { mpg123_init(); });

    // Frees the handle on every return below.
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, nullptr), &mpg123_delete);
    if (!handle) return std::nullopt;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate and channel count, always as signed 16-bit samples.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle.get()) != MPG123_OK) return std::nullopt;
    if (mpg123_feed(handle.get(), reinterpret_cast<const unsigned char*>(file.constData()), size_t(file.size())) !=
        MPG123_OK)
        return std::nullopt;

    PCMAudio audio;
    unsigned char buffer[16384];
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(handle.get(), buffer, sizeof buffer, &done);
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            // A stream that changes its format half-way is played in its first format only.
            if (audio.sampleRate != 0 && (audio.sampleRate != rate || audio.channels != channels)) break;
            audio.sampleRate = static_cast<int>(rate);
            audio.channels = channels;
            continue;
        }
        const auto* samples = reinterpret_cast<const qint16*>(buffer);
        // `done` counts bytes, two to a sample. The samples are kept before the status is looked
        // at, because the last read can deliver some together with a status that ends the loop.
        audio.samples.insert(audio.samples.end(), samples, samples + done / sizeof(qint16));
        if (status != MPG123_OK) break;  // MPG123_NEED_MORE: all of it fed and read; or an error
    }
    if (audio.samples.empty() || audio.sampleRate <= 0 || audio.channels <= 0) return std::nullopt;
    return audio;
}

}  // namespace pippet::Mpg123Decoder
