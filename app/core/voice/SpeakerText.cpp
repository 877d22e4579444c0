// SPDX-License-Identifier: MIT
// The speaker's work on text: Markdown clean-up, sentence chunks, language and voice choice.
#include "voice/Speaker.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <array>
#include <utility>

namespace pippet {

namespace {

// Where the first `count` characters (grapheme clusters) of `text` end.
qsizetype graphemeEnd(const QString& text, qsizetype count) {
    // Steps over whole grapheme clusters, so an emoji or a letter with a combining mark counts
    // once however many UTF-16 units it takes.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (seen < count) {
        // Text with fewer than `count` clusters ends at its own size, so callers can pass the
        // result to left() as it is.
        if (finder.toNextBoundary() < 0) return text.size();
        ++seen;
    }
    return finder.position();
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

}  // namespace

// Runs the replacements one after the other, each on the result of the one before, so their order
// is part of the behaviour.
QString Speaker::speakable(const QString& text) {
    using Option = QRegularExpression::PatternOption;
    // Fenced blocks go before inline code, whose pattern would otherwise pair up the fence's
    // backticks. Links go before bare addresses, which would swallow the closing parenthesis. Bars
    // go before the rule pattern: "|---|---|" first becomes "------", which then matches as a
    // rule. Spaces and blank lines are collapsed last, since the earlier removals leave gaps.
    static const std::array<std::pair<QRegularExpression, QString>, 11> replacements = {{
        {QRegularExpression(QStringLiteral("```[\\s\\S]*?```")), QStringLiteral(" ")},
        {QRegularExpression(QStringLiteral("\\[([^\\]]+)\\]\\([^)]+\\)")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("https?://\\S+")), QString()},
        {QRegularExpression(QStringLiteral("`([^`]*)`")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("^\\s{0,3}#{1,6}\\s*"), Option::MultilineOption), QString()},
        {QRegularExpression(QStringLiteral("^\\s*[-*+]\\s+"), Option::MultilineOption), QString()},
        {QRegularExpression(QStringLiteral("^\\s*>\\s?"), Option::MultilineOption), QString()},
        {QRegularExpression(QStringLiteral("[*_~|]{1,3}")), QString()},
        {QRegularExpression(QStringLiteral("^[-:\\s]{3,}$"), Option::MultilineOption), QString()},
        {QRegularExpression(QStringLiteral("[ \\t]{2,}")), QStringLiteral(" ")},
        {QRegularExpression(QStringLiteral("\\n{3,}")), QStringLiteral("\n\n")},
    }};
    QString result = text;
    for (const auto& [pattern, replacement] : replacements) result.replace(pattern, replacement);
    result = result.trimmed();
    // Cut after the clean-up, so removed markup does not use up the limit, and at a cluster
    // boundary, so no character is split.
    return result.left(graphemeEnd(result, textLimit));
}

// Packs whole sentences greedily. With limit 10, sentences of 4, 5 and 3 characters give chunks of
// 9 and 3, since 9 + 3 is over. A single sentence longer than the limit becomes a chunk of its
// own, uncut.
QStringList Speaker::chunks(const QString& text, int limit) {
    QStringList result;
    QString current;
    qsizetype currentLength = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        if (end <= start) continue;
        const QString sentence = text.mid(start, end - start);
        start = end;
        const qsizetype length = graphemeCount(sentence);
        // Without the isEmpty() test an overlong first sentence would put an empty chunk ahead of
        // itself.
        if (currentLength + length > limit && !current.isEmpty()) {
            result.append(std::exchange(current, {}));
            currentLength = 0;
        }
        current += sentence;
        currentLength += length;
    }
    if (!current.isEmpty()) result.append(current);
    return result;
}

QString Speaker::language(const QString& text, const LanguageRecognizer& recognizer,
                          const SystemLanguages::Locale& locale) {
    // The recogniser sees at most the first 400 characters, which bounds its work on a long reply.
    const QString found = recognizer.dominantLanguage(text.left(graphemeEnd(text, 400)));
    if (!found.isEmpty()) return found;
    return locale.language.isEmpty() ? QStringLiteral("en") : locale.language;
}

// Quality outweighs region: quality 2 with the region scores 21, quality 3 without it 30. A
// novelty voice of quality 2 scores at most -79, so an ordinary voice of the language is preferred
// to it.
std::optional<SystemVoice> Speaker::bestVoice(const QString& language, const QList<SystemVoice>& voices,
                                              const QString& region) {
    std::optional<SystemVoice> best;
    int bestScore = 0;
    for (const SystemVoice& voice : voices) {
        if (!voice.language.startsWith(language)) continue;
        const int score = 10 * voice.quality + (region.isEmpty() || voice.language.endsWith(region) ? 1 : 0) -
                          (voice.novelty ? 100 : 0);
        // The first match is taken whatever its score, since a lone novelty voice can be below 0.
        // Equal scores keep the earlier voice.
        if (!best || score > bestScore) {
            best = voice;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace pippet
