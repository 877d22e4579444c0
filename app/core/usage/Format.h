// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace pippet {

// The short texts of the usage figures: token counts, dollars and a session's length. Numbers use
// the C locale: a point for decimals and no grouping.
class Format {
public:
    // 999, 1.0K, 10K, 1.00M, 10.0M.
    static QString tokens(int64_t count);
    // $0, <$0.01, $0.10, $100.
    static QString cost(double dollars);
    // "—" without a start; "12 min" or "2 h 05" (thin spaces), unit words in the interface language.
    static QString duration(const std::optional<QDateTime>& since, const QDateTime& now);
    static QString duration(const std::optional<QDateTime>& since);

    Format() = delete;
};

}  // namespace pippet
