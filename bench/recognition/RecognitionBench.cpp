// SPDX-License-Identifier: MIT
// What on-device recognition gets right: the requests of phrases.txt spoken by every flite voice
// and by espeak-ng, brought to 16 kHz mono and padded with half a second of quiet as a speaker
// leaves it, fed to the app's own recogniser in the buffers voice input hands over. Prints the
// word error rate and the phrases recognised exactly, per voice, for the tuning half (odd phrases),
// the held-out half (even phrases) and the everyday sentences of general.txt.
//
//   recognition_bench [--audio DIR] [--voices kal,slt,...] [--sets tune,held-out,general] [--show]
//                     [--general-model-only] [--phrases FILE] [--general FILE]
//
// --audio keeps the spoken phrases between runs (they are made again only when missing); --show
// prints every phrase recognised wrongly; --general-model-only leaves out the model of coding
// requests the build makes, as the recogniser did before it had one.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "platform/linux/PocketSphinxModels.h"

namespace {

// Runs as a parent that starts one copy of itself per voice with --worker, and as that worker.
// Parent and worker build the same phrase list from the same arguments, so the order of the lines
// alone tells which phrase was heard. A worker makes or reuses the recordings, feeds them to the
// recogniser and prints one marked line per phrase. The parent collects those lines on up to four
// threads, counts word errors against the text, and sums them by voice and set into the table once
// every thread has ended.
struct Phrase {
    QString text;
    QString set;           // "tune", "held-out" or "general"
    qsizetype number = 0;  // names its recordings
};

// The command's first entry is the program; in the rest, {text} and {out} are replaced for each
// phrase.
struct Voice {
    QString name;  // as reported: "kal", "espeak-ng"
    QStringList command;
};

// An unreadable file gives an empty list, the same as a file without phrases. Runs of white space
// shrink to one space, so "  open   the file " becomes "open the file"; blank lines and lines
// starting with # are dropped.
QStringList linesOf(const QString& path) {
    QFile file(path);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().simplified();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) lines.append(line);
    }
    return lines;
}

// The phrase spoken by `voice` as 16 kHz mono 16-bit samples; empty when a tool failed.
std::vector<std::int16_t> spoken(const Voice& voice, const QString& text, const QString& folder,
                                 const QString& name) {
    const QString wav = QDir(folder).filePath(name + QStringLiteral(".wav"));
    // A recording is recognised by its name alone, which holds the set and number but not the
    // text, so a kept folder belongs to one version of the phrase files.
    if (!QFileInfo::exists(wav)) {
        const QString raw = QDir(folder).filePath(name + QStringLiteral("-raw.wav"));
        QStringList arguments = voice.command.mid(1);
        // {out} is filled in before {text}, so a phrase that happens to contain {out} is spoken as
        // written. The arguments go to the program as a list without a shell, so quotes in a
        // phrase need no escaping.
        arguments.replaceInStrings(QStringLiteral("{out}"), raw);
        arguments.replaceInStrings(QStringLiteral("{text}"), text);
        if (QProcess::execute(voice.command.first(), arguments) != 0) return {};
        // pad adds half a second at both ends, 8000 samples each at 16 kHz.
        if (QProcess::execute(QStringLiteral("sox"),
                              {raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                               QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), wav,
                               QStringLiteral("pad"), QStringLiteral("0.5"), QStringLiteral("0.5")}) != 0)
            return {};
        QFile::remove(raw);
    }
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Skips a 44-byte WAV header. A file no longer than that leaves no samples, which the caller
    // takes as a failure.
    const QByteArray bytes = file.readAll().mid(44);
    // Two bytes make a sample and an odd last byte is dropped: 32000 bytes give 16000 samples, one
    // second. The copy takes the file's little-endian samples as they are, so it needs a
    // little-endian machine.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// Word-level edit distance between what was said and what was heard.
int wordErrors(const QStringList& said, const QStringList& heard) {
    // One row of the distance table is enough. After i words said, row[j] is the cheapest way to
    // turn them into the first j words heard; before any, that is j insertions.
    std::vector<int> row(static_cast<std::size_t>(heard.size() + 1));
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = int(j);
    for (qsizetype i = 1; i <= said.size(); ++i) {
        // Keeps the value up and to the left, which the update of the row is about to overwrite.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            // The cheapest of substituting or matching, leaving out a said word, and adding a
            // heard one. For "open the file" heard as "open a file now" the row goes from 0 1 2 3
            // 4 to 1 0 1 2 3, then 2 1 1 2 3, then 3 2 2 1 2: two errors, one word replaced and
            // one added.
            const int substitute = diagonal + (said[i - 1] == heard[j - 1] ? 0 : 1);
            diagonal = row[std::size_t(j)];
            row[std::size_t(j)] =
                std::min({substitute, row[std::size_t(j)] + 1, row[std::size_t(j - 1)] + 1});
        }
    }
    // With nothing heard the row has a single cell, which holds the number of words said: each
    // counts as an error.
    return row.back();
}

// Keeps sums and not rates, so tallies of different sizes add up properly and each word weighs the
// same.
struct Tally {
    int words = 0, errors = 0, phrases = 0, exact = 0;
    void add(const Tally& other) {
        words += other.words;
        errors += other.errors;
        phrases += other.phrases;
        exact += other.exact;
    }
    QString text() const {
        // A set without words, such as one left out by --sets, shows a dash in place of a division
        // by zero. Otherwise 3 errors in 40 words with 7 of 9 phrases exact read "7.5 % (7/9)";
        // added words can take the rate above 100.
        if (words == 0) return QStringLiteral("-");
        return QStringLiteral("%1 % (%2/%3)").arg(100.0 * errors / words, 0, 'f', 1).arg(exact).arg(phrases);
    }
};

struct Heard {
    QString said, heard;
    int errors = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString here = QStringLiteral(PIPPET_RECOGNITION_BENCH_DIR);
    QString phrasesFile = here + QStringLiteral("/phrases.txt");
    QString generalFile = here + QStringLiteral("/general.txt");
    QString audioFolder;
    QStringList only;
    bool show = false;
    bool generalOnly = false;
    bool worker = false;  // decodes for one voice and prints what it heard, a line a phrase
    QStringList onlySets;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option that needs a value but comes last matches no branch and ends in the usage
        // message.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--audio") && hasValue)
            audioFolder = args[++i];
        else if (arg == QLatin1String("--voices") && hasValue)
            only = args[++i].split(QLatin1Char(','));
        else if (arg == QLatin1String("--phrases") && hasValue)
            phrasesFile = args[++i];
        else if (arg == QLatin1String("--general") && hasValue)
            generalFile = args[++i];
        else if (arg == QLatin1String("--show"))
            show = true;
        else if (arg == QLatin1String("--general-model-only"))
            generalOnly = true;
        else if (arg == QLatin1String("--worker"))
            worker = true;
        else if (arg == QLatin1String("--sets") && hasValue)
            onlySets = args[++i].split(QLatin1Char(','));
        else {
            std::fprintf(
                stderr,
                "usage: recognition_bench [--audio DIR] [--voices kal,slt,...] [--show] "
                "[--sets tune,held-out,general] [--general-model-only] [--phrases FILE] [--general FILE]\n");
            return 2;
        }
    }

    std::vector<Phrase> phrases;
    const QStringList requests = linesOf(phrasesFile);
    // i counts from 0, so the first, third and fifth phrases are the tuning half. Numbers run over
    // both halves together.
    for (qsizetype i = 0; i < requests.size(); ++i)
        phrases.push_back({requests[i], i % 2 == 0 ? QStringLiteral("tune") : QStringLiteral("held-out"), i});
    // General sentences continue the numbering: after 100 requests the first one is number 100.
    for (const QString& line : linesOf(generalFile))
        phrases.push_back({line, QStringLiteral("general"), qsizetype(phrases.size())});
    // Filtering follows the numbering, so a phrase keeps its recording's name whichever sets are
    // run.
    if (!onlySets.isEmpty())
        std::erase_if(phrases, [&](const Phrase& phrase) { return !onlySets.contains(phrase.set); });
    if (requests.isEmpty()) {
        std::fprintf(stderr, "no phrases in %s\n", qPrintable(phrasesFile));
        return 1;
    }

    std::vector<Voice> voices;
    for (const char* name : {"kal", "kal16", "slt", "rms", "awb"})
        voices.push_back({QString::fromLatin1(name),
                          {QStringLiteral("flite"), QStringLiteral("-voice"), QString::fromLatin1(name),
                           QStringLiteral("-t"), QStringLiteral("{text}"), QStringLiteral("-o"),
                           QStringLiteral("{out}")}});
    voices.push_back({QStringLiteral("espeak-ng"),
                      {QStringLiteral("espeak-ng"), QStringLiteral("-v"), QStringLiteral("en-us"),
                       QStringLiteral("-w"), QStringLiteral("{out}"), QStringLiteral("{text}")}});
    if (!only.isEmpty())
        std::erase_if(voices, [&](const Voice& voice) { return !only.contains(voice.name); });
    for (const char* tool : {"flite", "espeak-ng", "sox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "%s is needed (scripts/bootstrap --test installs it)\n", tool);
            return 1;
        }

    QTemporaryDir noRequests;
    // With --general-model-only the requests folder is an empty temporary one, so no model of
    // coding requests is found there.
    pippet::PocketSphinxModels models(
        pippet::PocketSphinxModels::defaultFolder(),
        generalOnly ? noRequests.path() : pippet::PocketSphinxModels::defaultRequestsFolder());
    // The parent decodes nothing itself, but checking here gives one message before any worker
    // starts.
    if (!models.supportedLocales().contains(QStringLiteral("en-US"))) {
        std::fprintf(stderr, "no pocketsphinx en-US model (scripts/bootstrap installs pocketsphinx-en-us)\n");
        return 1;
    }

    QTemporaryDir temporary;
    // The temporary folder goes away when main returns. The parent hands its path to the workers
    // and waits for them, so it outlasts their use of it.
    if (audioFolder.isEmpty()) audioFolder = temporary.path();

    // One decoder per voice, as the app keeps one for its speaker, each in a process of its own: the
    // features' dither draws from one random generator per process, which keeps every run the same.
    std::vector<std::vector<Heard>> results(voices.size());
    if (worker) {
        // The printed lines do not name a voice, so a worker must be left with exactly one.
        if (voices.size() != 1) return 2;
        const Voice& voice = voices.front();
        const QString folder = QDir(audioFolder).filePath(voice.name);
        QDir().mkpath(folder);
        const auto recognizer = models.load(QStringLiteral("en-US"));
        if (!recognizer) {
            std::fprintf(stderr, "%s: the model did not load\n", qPrintable(voice.name));
            return 1;
        }
        for (const Phrase& phrase : phrases) {
            // Gives names such as "tune-0" or "held-out-1", inside a folder per voice.
            const QString name = QStringLiteral("%1-%2").arg(phrase.set).arg(phrase.number);
            const auto samples = spoken(voice, phrase.text, folder, name);
            if (samples.empty()) {
                std::fprintf(stderr, "%s: could not speak \"%s\"\n", qPrintable(voice.name),
                             qPrintable(phrase.text));
                return 1;
            }
            // voice input hands over about 371 samples at a time (1024 frames at 44.1 kHz).
            recognizer->startPhrase();
            // The last buffer holds what is left: 1000 samples go in as 371, 371 and 258.
            for (std::size_t at = 0; at < samples.size(); at += 371)
                recognizer->feed(samples.data() + at, std::min<std::size_t>(371, samples.size() - at));
            // A line is printed even when nothing was recognised, since the parent matches lines
            // to phrases by position. The mark sets them apart from output of the speech tools,
            // which share this standard output.
            std::printf("heard\t%s\n", qPrintable(recognizer->endPhrase()));
            // Output to a pipe is buffered in blocks; flushing hands over each phrase before the
            // next tool runs.
            std::fflush(stdout);
        }
        return 0;
    }
    // Results and failures have their full size before the threads start, and each thread writes
    // only at the index it drew, so no lock is needed.
    std::vector<QString> failures(voices.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter hands each voice to one thread; a thread that finishes early draws
        // the next.
        for (std::size_t v = next++; v < voices.size(); v = next++) {
            QProcess process;
            QStringList arguments = args.mid(1);
            // The parser lets a later option replace an earlier one, so these win over a --voices
            // or --audio the user gave, while the other options reach the worker unchanged.
            arguments << QStringLiteral("--worker") << QStringLiteral("--voices") << voices[v].name
                      << QStringLiteral("--audio") << audioFolder;
            process.start(args.first(), arguments);
            // Waits without a time limit. QProcess takes in the output meanwhile, so a worker does
            // not stall on a full pipe.
            process.waitForFinished(-1);
            const QStringList lines =
                QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
            for (const QString& line : lines)
                if (line.startsWith(QLatin1String("heard\t"))) {
                    // The number of results so far is the index of the phrase this line belongs
                    // to.
                    const std::size_t p = results[v].size();
                    if (p >= phrases.size()) break;
                    // The mark "heard" and its tab are six characters.
                    const QString heard = line.mid(6).simplified();
                    results[v].push_back(
                        {phrases[p].text, heard,
                         wordErrors(phrases[p].text.split(QLatin1Char(' '), Qt::SkipEmptyParts),
                                    heard.split(QLatin1Char(' '), Qt::SkipEmptyParts))});
                }
            // A worker that ended normally but printed too few lines has failed too.
            if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
                results[v].size() != phrases.size())
                failures[v] = QString::fromUtf8(process.readAllStandardError()).trimmed();
        }
    };
    // At most four at once: the machine is shared.
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < std::min<std::size_t>(4, voices.size()); ++t) threads.emplace_back(work);
    // The results may be read only after every thread has ended.
    for (auto& thread : threads) thread.join();
    // The count is tested again because a failed worker may have written nothing to standard
    // error. One failed voice ends the run without a table.
    for (std::size_t v = 0; v < voices.size(); ++v)
        if (!failures[v].isEmpty() || results[v].size() != phrases.size()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(voices[v].name), qPrintable(failures[v]));
            return 1;
        }

    const QStringList sets = {QStringLiteral("tune"), QStringLiteral("held-out"), QStringLiteral("general")};
    std::printf("word error rate (phrases exactly right), per voice\n");
    std::printf("%-12s %-22s %-22s %-22s\n", "voice", "tuning half", "held-out half", "general English");
    // Both gather the same per-voice tallies by set: overall from each voice, sixteen from the
    // three named below.
    std::map<QString, Tally> overall, sixteen;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        std::map<QString, Tally> tallies;
        for (std::size_t p = 0; p < phrases.size(); ++p) {
            const Heard& heard = results[v][p];
            Tally& tally = tallies[phrases[p].set];
            tally.words += int(heard.said.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
            tally.errors += heard.errors;
            tally.phrases += 1;
            // Exact means no word errors, so differences in spacing do not count against a phrase.
            tally.exact += heard.errors == 0 ? 1 : 0;
        }
        std::printf("%-12s", qPrintable(voices[v].name));
        for (const QString& set : sets) {
            std::printf(" %-22s", qPrintable(tallies[set].text()));
            // Looking up a set that has no phrases creates an empty tally, which adds nothing and
            // prints as a dash.
            overall[set].add(tallies[set]);
            // flite's 16 kHz voices: what a clean microphone signal comes closest to.
            if (voices[v].name == QLatin1String("kal16") || voices[v].name == QLatin1String("slt") ||
                voices[v].name == QLatin1String("rms"))
                sixteen[set].add(tallies[set]);
        }
        std::printf("\n");
    }
    std::printf("%-12s", "16 kHz flite");
    for (const QString& set : sets) std::printf(" %-22s", qPrintable(sixteen[set].text()));
    std::printf("\n%-12s", "overall");
    for (const QString& set : sets) std::printf(" %-22s", qPrintable(overall[set].text()));
    std::printf("\n");

    if (show) {
        for (std::size_t v = 0; v < voices.size(); ++v)
            for (std::size_t p = 0; p < phrases.size(); ++p) {
                const Heard& heard = results[v][p];
                // Listed by voice and then in phrase order; exact phrases are left out.
                if (heard.errors == 0) continue;
                std::printf("%-9s %-8s \"%s\" -> \"%s\"\n", qPrintable(voices[v].name),
                            qPrintable(phrases[p].set), qPrintable(heard.said), qPrintable(heard.heard));
            }
    }
    return 0;
}
