// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pippet {

// Makes JSON text as JavaScript writes it acceptable to a strict reader. JSON.stringify writes a lone
// surrogate (an emoji cut in half) as an escape such as \ud83d, which nlohmann_json refuses, and a
// stray byte that is not UTF-8 would make it refuse the whole document too. Each escaped lone
// surrogate becomes \ufffd and each ill-formed UTF-8 sequence the bytes of U+FFFD, one per maximal
// ill-formed part as the Unicode standard advises. Nothing else changes: valid text stays byte for
// byte the same, and text that was not JSON still is not.
//
// The text may come in pieces of any size; a sequence cut at a piece's end waits for the next one.
class JsonRepair {
public:
    // Appends the repaired form of `piece` to `out`, but for a sequence cut at its end.
    void feed(std::string_view piece, std::string& out);
    // Appends what was held back, at the end of the text.
    void finish(std::string& out);

    static std::string repaired(std::string_view text);

private:
    std::string m_held;  // the start of a sequence cut at the end of the last piece, at most 11 bytes
};

}  // namespace pippet
