// SPDX-License-Identifier: MIT
// Builds the trigram language model of spoken coding requests from a corpus of sentences, one a
// line, written as ARPA text for pocketsphinx:
//
//   build_language_model CORPUS OUT.lm
//
// Interpolated Kneser-Ney with one discount per order (taken from the counts of counts): a
// small corpus still leaves probability for word orders it never saw, and the recogniser mixes
// this model with the general English one at run time. Lines starting with # are comments.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;
constexpr int order = 3;

// The discount of one order: Ney's estimate n1 / (n1 + 2 n2), kept inside sensible bounds.
double discountOf(const std::map<Words, double>& counts) {
    double n1 = 0, n2 = 0;
    for (const auto& [gram, count] : counts) {
        if (count == 1)
            ++n1;
        else if (count == 2)
            ++n2;
    }
    if (n1 + 2 * n2 <= 0) return 0.5;
    return std::clamp(n1 / (n1 + 2 * n2), 0.1, 0.9);
}

double log10Of(double p) {
    return p > 0 ? std::log10(p) : -99.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: build_language_model CORPUS OUT.lm\n";
        return 2;
    }
    std::ifstream corpus(argv[1]);
    if (!corpus) {
        std::cerr << "build_language_model: cannot read " << argv[1] << "\n";
        return 1;
    }

    // Raw counts of every n-gram up to the model's order, sentences framed by <s> and </s>.
    std::array<std::map<Words, double>, order + 1> raw;
    std::string line;
    int sentences = 0;
    while (std::getline(corpus, line)) {
        if (line.empty() || line[0] == '#') continue;
        Words words{"<s>"};
        std::istringstream in(line);
        for (std::string word; in >> word;) {
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            words.push_back(word);
        }
        if (words.size() == 1) continue;
        words.push_back("</s>");
        ++sentences;
        for (std::size_t i = 0; i < words.size(); ++i)
            for (int n = 1; n <= order && i + n <= words.size(); ++n)
                raw[n][Words(words.begin() + long(i), words.begin() + long(i) + n)] += 1;
    }
    if (sentences == 0) {
        std::cerr << "build_language_model: no sentences in " << argv[1] << "\n";
        return 1;
    }

    // Below the top order an n-gram counts the distinct words seen before it (Kneser-Ney), except
    // one that starts a sentence, which nothing precedes and which keeps its own count.
    std::array<std::map<Words, double>, order + 1> counts;
    counts[order] = raw[order];
    for (int n = 1; n < order; ++n) {
        for (const auto& [gram, count] : raw[n + 1]) counts[n][Words(gram.begin() + 1, gram.end())] += 1;
        for (const auto& [gram, count] : raw[n])
            if (gram.front() == "<s>") counts[n][gram] = count;
    }
    counts[1].erase(Words{"<s>"});

    // Per history: the total of its followers' counts and how many distinct followers it has.
    std::array<std::map<Words, std::pair<double, double>>, order + 1> histories;
    std::array<double, order + 1> discount{};
    for (int n = 2; n <= order; ++n) {
        discount[n] = discountOf(counts[n]);
        for (const auto& [gram, count] : counts[n]) {
            auto& [total, distinct] = histories[n][Words(gram.begin(), gram.end() - 1)];
            total += count;
            distinct += 1;
        }
    }

    // Probabilities, lowest order first: a unigram by its share of continuation counts; above
    // it, the discounted estimate plus the history's left-over mass spread by the order below.
    std::array<std::map<Words, double>, order + 1> probability;
    double unigramTotal = 0;
    for (const auto& [gram, count] : counts[1]) unigramTotal += count;
    for (const auto& [gram, count] : counts[1]) probability[1][gram] = count / unigramTotal;
    const auto backoffOf = [&](int n, const Words& history) {
        const auto found = histories[n + 1].find(history);
        if (found == histories[n + 1].end()) return 1.0;
        return discount[n + 1] * found->second.second / found->second.first;
    };
    const auto lower = [&](int n, const Words& gram) {
        // P(w | shorter history), backing off further where that n-gram was never seen.
        double weight = 1;
        for (int k = n; k >= 1; --k) {
            const Words shorter(gram.end() - k, gram.end());
            if (const auto found = probability[k].find(shorter); found != probability[k].end())
                return weight * found->second;
            weight *= backoffOf(k - 1, Words(shorter.begin(), shorter.end() - 1));
        }
        return 0.0;
    };
    for (int n = 2; n <= order; ++n)
        for (const auto& [gram, count] : counts[n]) {
            const Words history(gram.begin(), gram.end() - 1);
            const auto& [total, distinct] = histories[n][history];
            probability[n][gram] = std::max(count - discount[n], 0.0) / total +
                                   discount[n] * distinct / total * lower(n - 1, gram);
        }

    std::ofstream out(argv[2]);
    if (!out) {
        std::cerr << "build_language_model: cannot write " << argv[2] << "\n";
        return 1;
    }
    out << "# Built from " << sentences << " sentences of " << argv[1] << "\n\n\\data\\\n";
    out << "ngram 1=" << probability[1].size() + 1 << "\n";
    for (int n = 2; n <= order; ++n) out << "ngram " << n << "=" << probability[n].size() << "\n";
    char number[64];
    for (int n = 1; n <= order; ++n) {
        out << "\n\\" << n << "-grams:\n";
        if (n == 1) {
            std::snprintf(number, sizeof number, "%.6f", log10Of(backoffOf(1, Words{"<s>"})));
            out << "-99.000000\t<s>\t" << number << "\n";
        }
        for (const auto& [gram, p] : probability[n]) {
            std::snprintf(number, sizeof number, "%.6f", log10Of(p));
            out << number << "\t";
            for (std::size_t i = 0; i < gram.size(); ++i) out << (i ? " " : "") << gram[i];
            if (n < order && histories[n + 1].count(gram)) {
                std::snprintf(number, sizeof number, "%.6f", log10Of(backoffOf(n, gram)));
                out << "\t" << number;
            }
            out << "\n";
        }
    }
    out << "\n\\end\\\n";
    if (!out.flush()) {
        std::cerr << "build_language_model: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
