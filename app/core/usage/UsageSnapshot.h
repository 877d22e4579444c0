// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace pippet {

// What a session has used so far: token counts, their cost at API prices, its start and its models.
struct UsageSnapshot {
    int64_t input = 0;               // "input_tokens"
    int64_t cacheWrite = 0;          // prompt-cache writes, 5-minute and 1-hour together
    int64_t cacheRead = 0;           // "cache_read_input_tokens"
    int64_t output = 0;              // "output_tokens"
    double cost = 0;                 // US dollars
    bool costIsPartial = false;      // some model has no price, so `cost` leaves it out
    std::optional<QDateTime> start;  // first readable timestamp of the main transcript
    QStringList models;              // the model with the most output first

    // Sums wrap rather than overflow, should a transcript hold absurd figures.
    int64_t sent() const { return wrappingSum(wrappingSum(input, cacheWrite), cacheRead); }
    int64_t received() const { return output; }
    int64_t total() const { return wrappingSum(sent(), output); }

    bool operator==(const UsageSnapshot& other) const;
    bool operator!=(const UsageSnapshot& other) const { return !(*this == other); }

private:
    static int64_t wrappingSum(int64_t a, int64_t b) {
        return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
    }
};

}  // namespace pippet

Q_DECLARE_METATYPE(pippet::UsageSnapshot)
