// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pippet {

// API prices of the Claude models, looked up by the model name a transcript records.
class Pricing {
public:
    // US dollars per million tokens. Cache writes cost 1.25 x input (5 minutes) or 2 x input (1 hour).
    struct Rate {
        double input = 0;
        double output = 0;
        double cacheRead = 0;
        bool operator==(const Rate&) const = default;
    };

    struct Row {
        std::string_view prefix;
        Rate rate;
    };

    // Token counts of one message, or of several messages sharing a model and speed.
    struct Tokens {
        int64_t input = 0;
        int64_t write5m = 0;
        int64_t write1h = 0;
        int64_t read = 0;
        int64_t output = 0;
    };

    static const std::array<Row, 19>& table();

    // The prices for `model`, or none when no row of the table matches it.
    static std::optional<Rate> rate(std::string_view model);
    static std::optional<Rate> rate(const QString& model);

    // US dollars for `tokens` at `rate`; a fast message costs twice as much.
    static double cost(const Rate& rate, const Tokens& tokens, bool fast);

    Pricing() = delete;
};

}  // namespace pippet
