// SPDX-License-Identifier: MIT
#include "bridge/JsonRepair.h"

#include <algorithm>

namespace pippet {

namespace {

constexpr std::string_view replacementEscape = "\\ufffd";
constexpr std::string_view replacementBytes = "\xEF\xBF\xBD";
// The longest sequence looked at as one: an escaped surrogate pair, \uXXXX\uXXXX.
constexpr std::size_t longestSequence = 12;

struct Sequence {
    enum Kind { wellFormed, illFormed, cut } kind;
    std::size_t length;
};

// The UTF-8 sequence at the start of `bytes`, by the ranges nlohmann_json accepts (no overlong forms,
// no surrogates, nothing past U+10FFFF). An ill-formed one is as long as its maximal ill-formed part.
Sequence sequenceAt(const unsigned char* bytes, std::size_t available) {
    const unsigned char lead = bytes[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {Sequence::illFormed, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k == available) return {Sequence::cut, k};
        const unsigned char byte = bytes[k];
        if (k == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF))
            return {Sequence::illFormed, k};
    }
    return {Sequence::wellFormed, length};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of the escape \uXXXX that `text` starts with, or -1.
int escapedUnit(std::string_view text) {
    if (text.size() < 6 || text[0] != '\\' || text[1] != 'u') return -1;
    int unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Repairs `text` into `out` and gives how much of it was used. Unless `final`, a sequence that the
// end of `text` may have cut short is left for later; at the end of the text it is taken as it stands.
std::size_t repairPart(std::string_view text, bool final, std::string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        std::size_t run = at;
        while (run < size && bytes[run] < 0x80 && bytes[run] != '\\') ++run;
        out.append(text.data() + at, run - at);
        at = run;
        if (at == size) break;

        if (bytes[at] == '\\') {
            // An escape is taken whole, so the backslash of "\\" never starts another one.
            const std::size_t left = size - at;
            if (left < 2 || (bytes[at + 1] == 'u' && left < 6)) {
                if (!final) return at;
                out.append(text.substr(at, 2));
                at += std::min<std::size_t>(left, 2);
                continue;
            }
            const int unit = escapedUnit(text.substr(at));
            if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
                const std::size_t length = unit < 0 ? 2 : 6;
                out.append(text.substr(at, length));
                at += length;
                continue;
            }
            if (isHighSurrogate(unit)) {
                if (left < longestSequence && !final) return at;
                if (isLowSurrogate(escapedUnit(text.substr(at + 6)))) {
                    out.append(text.substr(at, longestSequence));
                    at += longestSequence;
                    continue;
                }
            }
            out.append(replacementEscape);
            at += 6;
            continue;
        }

        const Sequence sequence = sequenceAt(bytes + at, size - at);
        if (sequence.kind == Sequence::cut && !final) return at;
        if (sequence.kind == Sequence::wellFormed)
            out.append(text.substr(at, sequence.length));
        else
            out.append(replacementBytes);
        at += sequence.length;
    }
    return size;
}

}  // namespace

void JsonRepair::feed(std::string_view piece, std::string& out) {
    if (!m_held.empty()) {
        // A held sequence is at most 11 bytes and no sequence is longer than 12, so with 12 more
        // bytes it ends inside them.
        const std::size_t held = m_held.size();
        const std::size_t borrowed = std::min(piece.size(), longestSequence);
        m_held.append(piece.substr(0, borrowed));
        const std::size_t used = repairPart(m_held, false, out);
        if (borrowed == piece.size()) {
            m_held.erase(0, used);
            return;
        }
        piece.remove_prefix(used - held);
        m_held.clear();
    }
    const std::size_t used = repairPart(piece, false, out);
    m_held.assign(piece.substr(used));
}

void JsonRepair::finish(std::string& out) {
    repairPart(m_held, true, out);
    m_held.clear();
}

std::string JsonRepair::repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    repairPart(text, true, out);
    return out;
}

}  // namespace pippet
