// SPDX-License-Identifier: MIT
#include "usage/Pricing.h"

#include <string>

namespace pippet {

// The order of rows is free, since rate() takes the longest matching prefix. The array's size must
// equal the number of rows: a row left unfilled would have an empty prefix, which every name
// starts with, and so price unknown models at zero instead of giving none.
const std::array<Pricing::Row, 19>& Pricing::table() {
    static const std::array<Row, 19> rows{{
        {"fable-5-2", {8, 40, 0.2}},    {"mythos-5-2", {8, 40, 0.2}},    {"fable-5-1", {10, 50, 0.25}},
        {"mythos-5-1", {10, 50, 0.25}}, {"fable-5", {10, 50, 1}},        {"mythos-5", {10, 50, 1}},
        {"opus-5-5", {4, 20, 0.2}},     {"opus-5", {5, 25, 0.5}},        {"opus-4-8", {5, 25, 0.5}},
        {"opus-4-7", {5, 25, 0.5}},     {"opus-4-6", {5, 25, 0.5}},      {"opus-4-5", {5, 25, 0.5}},
        {"opus-4", {15, 75, 1.5}},      {"sonnet-5-5", {2, 10, 0.1}},    {"sonnet-5", {2, 10, 0.2}},
        {"sonnet-4", {3, 15, 0.3}},     {"haiku-5-5", {0.1, 0.5, 0.01}}, {"haiku-4-5", {1, 5, 0.1}},
        {"haiku-3-5", {0.8, 4, 0.08}},
    }};
    return rows;
}

std::optional<Pricing::Rate> Pricing::rate(std::string_view model) {
    std::string name(model);
    bool ascii = true;
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    }
    // Full Unicode lower-casing only when needed: the Kelvin sign, for one, lower-cases to 'k'.
    if (!ascii)
        name = QString::fromUtf8(model.data(), static_cast<qsizetype>(model.size())).toLower().toStdString();
    std::string_view key = name;
    if (key.starts_with("claude-")) key.remove_prefix(7);

    const Row* best = nullptr;
    for (const Row& row : table()) {
        // The longest prefix wins: "opus-4-8" matches both "opus-4" and "opus-4-8" and gets input
        // price 5, not 15, while "opus-4-1" matches only "opus-4" and gets 15.
        if (key.starts_with(row.prefix) && (!best || row.prefix.size() > best->prefix.size())) best = &row;
    }
    if (!best) return std::nullopt;
    return best->rate;
}

std::optional<Pricing::Rate> Pricing::rate(const QString& model) {
    // Held in a local because the view passed on points into its bytes.
    const QByteArray utf8 = model.toUtf8();
    return rate(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

double Pricing::cost(const Rate& rate, const Tokens& tokens, bool fast) {
    const double sum = static_cast<double>(tokens.input) * rate.input +
                       static_cast<double>(tokens.write5m) * rate.input * 1.25 +
                       static_cast<double>(tokens.write1h) * rate.input * 2 +
                       static_cast<double>(tokens.read) * rate.cacheRead +
                       static_cast<double>(tokens.output) * rate.output;
    // Rates are per million tokens, hence the division. At input rate 5, 1000 input tokens and
    // 1000 five-minute writes sum to 5000 + 6250 = 11250, so $0.01125, or $0.0225 when fast.
    return sum * (fast ? 2 : 1) / 1000000;
}

}  // namespace pippet
