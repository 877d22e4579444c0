// SPDX-License-Identifier: MIT
// Any bytes on a hook's standard input: a quiet outcome, valid output, events the bus accepts.
#include <sys/mman.h>

#include <nlohmann/json.hpp>

#include "FuzzHost.h"
#include "bridge/HookHandler.h"
#include "shared/Attachment.h"
#include "shared/Utf8.h"

using namespace pippet;
using namespace pippet::fuzz;

namespace {

// Feeds each input to the text helpers, the hook parser and runHook, and aborts when a promise
// about their results breaks. The data directory, the prompts and this record are written once at
// start. One FuzzHost then serves three hook runs: with the app running, with it stopped, and
// finally under a parent that has no record.
const Attachment record{4000, "s", "/home/ann/work", "/t.jsonl"};

void checkOutput(const std::string& output, const std::optional<HookInput>& input) {
    if (output.empty()) return;
    // Testing the optional first makes output after a failed parse a broken invariant, not a null
    // access.
    check(input && (input->event == "SessionStart" || input->event == "UserPromptSubmit"),
          "output for event");
    // With exceptions turned off, bad JSON comes back as a discarded value that the next check can
    // report.
    const auto parsed = nlohmann::json::parse(output, nullptr, false);
    check(!parsed.is_discarded() && parsed.contains("hookSpecificOutput"), "output is the hook object");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Has to come first: it points Support at a scratch folder, and the writes below take their
    // paths from Support.
    makeDataDir();
    writeFileAtomically(Support::emotionsPrompt(), testData("emotions.md"));
    writeFileAtomically(Support::characterPrompt(), testData("character.md"));
    // Saved under 4000, the parent process FuzzHost reports by default.
    record.save();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The text helpers on raw bytes, invalid UTF-8 included.
    const std::string_view cut = Text::prefix(text, size % 7);
    check(text.substr(0, cut.size()) == cut, "prefix is a prefix");
    check(validForBus(Text::forBus(text)), "forBus");
    const std::string_view trimmed = Text::trimmedReply(text);
    // An empty result may be a view with no data pointer, so its position is not compared.
    check(trimmed.empty() ||
              (trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.data() + text.size()),
          "trim stays inside");
    Text::endsWithQuestion(trimmed);

    const auto input = HookInput::parse(text);
    // Whatever a string held, the ones kept are UTF-8.
    if (input) {
        for (const std::string* kept :
             {&input->event, &input->session, &input->transcript, &input->cwd, &input->source,
              &input->toolName, &input->notificationType, &input->message, &input->lastAssistantMessage,
              &input->error, &input->reason, &input->prompt})
            check(Utf8::valid(*kept) == *kept, "strings kept are UTF-8");
    }

    // Streaming from a descriptor reads the same.
    const int fd = ::memfd_create("hook", MFD_CLOEXEC);
    // A failed memfd or short write skips the comparison, since it says nothing about the parser.
    // The seek is needed because writing leaves the offset at the end.
    if (fd >= 0) {
        if (::write(fd, data, size) == static_cast<ssize_t>(size) && ::lseek(fd, 0, SEEK_SET) == 0)
            check(HookInput::read(fd) == input, "read equals parse");
        ::close(fd);
    }

    FuzzHost host;
    const std::string attached = runHook(input, host);
    checkOutput(attached, input);
    if (!input) check(host.posts.empty() && attached.empty(), "bad input is quiet");
    for (const Event& event : host.posts) {
        // Reading input is fine here: the check above has ruled out posts without a parsed input.
        check(event.pid == 4000 && event.session == input->session, "event names the session");
        // The event may carry just the beginning of the message: "Done" passes for "Done. Next?".
        if (const auto text = event.extra.find("text"); text != event.extra.end())
            check(input->lastAssistantMessage.compare(0, text->second.size(), text->second) == 0,
                  "stop text");
    }

    host.running = false;
    // Without this, events from the first run would fail the check below.
    host.posts.clear();
    checkOutput(runHook(input, host), input);
    check(host.posts.empty(), "no events while the app is not running");

    host.parent = 5000;
    checkOutput(runHook(input, host), input);
    check(host.posts.empty(), "no events without a record");
    return 0;
}
