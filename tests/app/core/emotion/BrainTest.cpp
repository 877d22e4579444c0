// SPDX-License-Identifier: MIT
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/VirtualScheduler.h"
#include "emotion/Brain.h"

using namespace std::chrono_literals;
using pippet::Brain;
using pippet::Catalog;
using pippet::EventKind;
using Kind = Brain::Base::Kind;

namespace {

// Drives a Brain through events on virtual time and checks which face it shows and when. The
// fixture supplies the catalog, the settings, a scripted random source and a log of shown faces; a
// test sets these up, calls make or started, then sends events at absolute times. Expected times
// rest on the brain's half-second ticks, counted from its start. The tests go from base states
// through overlays and their queue to sleep, idle faces, listening and shutdown.
Catalog fullCatalog() {
    Catalog catalog;
    catalog.states = {
        {"idle", {"idle1", "idle2"}}, {"sleep", {"sleep1"}}, {"question", {"question1"}},
        {"done", {"done1"}},          {"error", {"error1"}}, {"thinking", {"think1", "think2"}},
        {"edit", {"edit1", "edit2"}}, {"bash", {"bash1"}},   {"web", {"web1"}},
        {"agent", {"agent1"}},        {"read", {"read1"}},   {"listening", {"listen1", "listen2"}},
        {"wake", {"wake1"}},
    };
    catalog.idleFun = {"fun1", "fun2"};
    catalog.iconStates = std::map<std::string, std::vector<std::string>>{{"night", {"moon"}}};
    return catalog;
}

// One brain on virtual time. The random source answers from `choices`, then 0: idle faces are
// due 30 s after the last event (frequency 1) and every random face is the first of its list.
struct BrainTest : testing::Test {
    pippet::VirtualClock clock;
    // Takes the clock declared just above, so the order of these two members matters.
    pippet::VirtualScheduler scheduler{clock};
    pippet::Settings settings;
    // One entry is used up per random call, so a script must list the answers in the exact order
    // in which the brain asks for them.
    std::deque<int> choices;
    std::vector<std::string> shown;  // "face@milliseconds since the start"
    Catalog catalog = fullCatalog();
    // Declared last and therefore destroyed first, while the scheduler, settings and log that its
    // callbacks use still exist.
    std::unique_ptr<Brain> brain;

    qint64 elapsed() const { return pippet::VirtualClock::defaultStart().msecsTo(clock.now()); }

    // Builds a new brain without starting it and drops the previous one. The settings are passed
    // as a getter, so the brain receives the current values whenever it asks; the catalog should
    // be changed before this call.
    Brain& make() {
        brain = std::make_unique<Brain>(
            catalog, [this] { return settings; },
            [this](const QString& face) {
                shown.push_back(face.toStdString() + "@" + std::to_string(elapsed()));
            },
            clock, scheduler,
            [this](int) {
                // The requested bound is ignored, so a scripted answer reaches the brain unchanged
                // and must fit the list or interval it is meant for.
                if (choices.empty()) return 0;
                const int choice = choices.front();
                choices.pop_front();
                return choice;
            });
        return *brain;
    }
    Brain& started() {
        make().start();
        return *brain;
    }
    // Times are absolute, counted from the clock's default start, so calls must go forwards. Every
    // tick due on the way runs before this returns.
    void at(qint64 ms) { scheduler.advance(std::chrono::milliseconds(ms - elapsed())); }
    // Ticks due up to and including this moment run first, then the event is handled.
    void event(qint64 ms, EventKind kind, const QString& detail = {}) {
        at(ms);
        brain->handle(kind, detail);
    }
    // Returns an empty string when nothing was shown, so a comparison fails cleanly instead of
    // reading from an empty vector.
    std::string last() const { return shown.empty() ? std::string() : shown.back(); }
};

TEST_F(BrainTest, ShowsNothingUntilStartThenTheIdleFaceAtOnce) {
    make();
    scheduler.advance(5s);
    EXPECT_TRUE(shown.empty());
    brain->start();
    // Comparing the whole log also proves that the face was sent only once.
    EXPECT_EQ(shown, std::vector<std::string>{"idle1@5000"});
}

struct Transition {
    const char* name;
    std::vector<std::pair<EventKind, QString>> events;
    Brain::Base expected;
    const char* face;
};

// Joins the fixture with the table row; each row gets a fresh clock, catalog and brain.
class BrainTransitions : public BrainTest, public testing::WithParamInterface<Transition> {};

TEST_P(BrainTransitions, EventsSetTheBase) {
    started();
    qint64 t = 10'000;
    // The first event comes at 12 s and the others 2 s apart. That is longer than the 1.5 s for
    // which a face is held, so each event can change the face at once.
    for (const auto& [kind, detail] : GetParam().events) event(t += 2000, kind, detail);
    EXPECT_EQ(brain->base(), GetParam().expected);
    // Base and face are checked separately because they may differ: after Read and then toolDone
    // the base is thinking while read1 stays on screen. "-" stands for no face.
    EXPECT_EQ(brain->shown().value_or("-"), GetParam().face);
}

using E = EventKind;
const auto of = Brain::Base::of;
INSTANTIATE_TEST_SUITE_P(
    Table, BrainTransitions,
    testing::Values(
        Transition{"attachKeepsIdle", {{E::attach, {}}, {E::detach, {}}}, of(Kind::idle), "idle1"},
        Transition{"prompt", {{E::prompt, {}}}, of(Kind::thinking), "think1"},
        Transition{"sessionStartResets", {{E::prompt, {}}, {E::sessionStart, {}}}, of(Kind::idle), "idle1"},
        Transition{"sessionStartKeepsDone", {{E::stop, {}}, {E::sessionStart, {}}}, of(Kind::done), "done1"},
        Transition{"sessionStartKeepsError",
                   {{E::stopFailed, {}}, {E::sessionStart, {}}},
                   of(Kind::error),
                   "error1"},
        Transition{"askUser", {{E::tool, "AskUserQuestion"}}, of(Kind::question), "question1"},
        Transition{"exitPlan", {{E::tool, "ExitPlanMode"}}, of(Kind::question), "question1"},
        Transition{"edit", {{E::tool, "MultiEdit"}}, Brain::Base::tool("edit"), "edit1"},
        Transition{"powerShell", {{E::tool, "PowerShell"}}, Brain::Base::tool("bash"), "bash1"},
        Transition{"webSearch", {{E::tool, "WebSearch"}}, Brain::Base::tool("web"), "web1"},
        Transition{"task", {{E::tool, "Task"}}, Brain::Base::tool("agent"), "agent1"},
        Transition{"unknownReads", {{E::tool, "mcp__pippet__emote"}}, Brain::Base::tool("read"), "read1"},
        Transition{"caseMattersForTools", {{E::tool, "bash"}}, Brain::Base::tool("read"), "read1"},
        Transition{"toolDone", {{E::tool, "Read"}, {E::toolDone, {}}}, of(Kind::thinking), "read1"},
        Transition{"permissionAnyCase", {{E::notify, "Permission_Prompt"}}, of(Kind::question), "question1"},
        Transition{
            "permissionInside", {{E::notify, "needs permission now"}}, of(Kind::question), "question1"},
        Transition{"elicitation", {{E::notify, "ELICITATION_DIALOG"}}, of(Kind::question), "question1"},
        Transition{"otherNotify", {{E::notify, "idle_prompt"}}, of(Kind::idle), "idle1"},
        Transition{"stopQuestion", {{E::stop, "question"}}, of(Kind::question), "question1"},
        Transition{"stopOtherDetail", {{E::stop, "Question"}}, of(Kind::done), "done1"},
        Transition{"stopFailed", {{E::prompt, {}}, {E::stopFailed, {}}}, of(Kind::error), "error1"},
        Transition{
            "sessionEndKeepsThinking", {{E::prompt, {}}, {E::sessionEnd, {}}}, of(Kind::thinking), "think1"},
        Transition{"sessionEndFromTool", {{E::tool, "Bash"}, {E::sessionEnd, {}}}, of(Kind::idle), "idle1"},
        Transition{"sessionEndFromDone", {{E::stop, {}}, {E::sessionEnd, {}}}, of(Kind::idle), "idle1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrainTest, OneWorkingFaceForAStretchOfWorkAndAFreshOneAfterARest) {
    // Both the start and the prompt reschedule the idle faces before the prompt picks a working
    // face, so the 1 is the third answer.
    choices = {0, 0, 1};  // two schedulings of idle faces, then the working face: "think2"
    started();
    event(10'000, E::prompt);
    event(12'000, E::tool, "Edit");
    event(14'000, E::tool, "Bash");
    event(16'000, E::toolDone);
    // Edit, Bash and toolDone change the base but not the picture, as they belong to the same
    // stretch of work.
    EXPECT_EQ(shown, (std::vector<std::string>{"idle1@0", "think2@10000"}));
    event(18'000, E::stop);
    // The stop ended that stretch, so this tool picks a face of its own. The script is used up by
    // now and the answer is 0, the first in the list.
    event(20'000, E::tool, "Edit");
    EXPECT_EQ(last(), "edit1@20000");
}

TEST_F(BrainTest, TimedOverlaysAndTheirQueue) {
    struct Case {
        const char* name;
        std::vector<std::pair<qint64, std::pair<EventKind, QString>>> events;
        std::vector<std::string> expected;
    };
    // A picture lasts 3.2 s, an emotion 4.5 s, and an overlay goes at the first tick strictly
    // after its time. A picture at 10000 ends at 13200, so the waiting emotion appears at 13500;
    // it ends at 18000, and idle returns at 18500. When an emotion replaces an emotion, its time
    // runs from the event even though the hold delays the display: sent at 11000, calm is seen at
    // 11500, ends at 15500 and is gone at 16000.
    const std::vector<Case> cases = {
        {"emote waits for a live picture, then shows 4.5 s",
         {{10'000, {E::icon, "pic"}}, {11'000, {E::emote, "joy"}}},
         {"idle1@0", "pic@10000", "joy@13500", "idle1@18500"}},
        {"picture over an emotion with 3 s left: it comes back for 3 s",
         {{10'000, {E::emote, "joy"}}, {11'500, {E::icon, "pic"}}},
         {"idle1@0", "joy@10000", "pic@11500", "joy@15000", "idle1@18500"}},
        {"picture over an emotion with 0.5 s left: it comes back for 1.5 s",
         {{10'000, {E::emote, "joy"}}, {14'000, {E::icon, "pic"}}},
         {"idle1@0", "joy@10000", "pic@14000", "joy@17500", "idle1@19500"}},
        {"a picture shows at once, within the hold; 4 s back is an emotion, which the next replaces",
         {{10'000, {E::emote, "joy"}}, {10'500, {E::icon, "pic"}}, {15'000, {E::emote, "calm"}}},
         {"idle1@0", "joy@10000", "pic@10500", "joy@14000", "calm@15500", "idle1@20000"}},
        {"two pictures in a row: the second waits, then 3.2 s",
         {{10'000, {E::icon, "one"}}, {11'000, {E::icon, "two"}}},
         {"idle1@0", "one@10000", "two@13500", "idle1@17000"}},
        {"a returned emotion counts as a picture: a new emotion waits for it",
         {{10'000, {E::emote, "joy"}}, {11'500, {E::icon, "pic"}}, {15'500, {E::emote, "calm"}}},
         {"idle1@0", "joy@10000", "pic@11500", "joy@15000", "calm@18500", "idle1@23500"}},
        {"an emotion replaces an emotion, after the hold",
         {{10'000, {E::emote, "joy"}}, {11'000, {E::emote, "calm"}}},
         {"idle1@0", "joy@10000", "calm@11500", "idle1@16000"}},
        {"a failed tool shows the error face for 2.5 s over a live picture",
         {{10'000, {E::prompt, {}}}, {12'000, {E::icon, "pic"}}, {13'000, {E::toolFailed, {}}}},
         {"idle1@0", "think1@10000", "pic@12000", "error1@13500", "think1@16000"}},
        {"a prompt drops the overlay and the queue",
         {{10'000, {E::icon, "pic"}}, {10'500, {E::emote, "joy"}}, {12'000, {E::prompt, {}}}},
         {"idle1@0", "pic@10000", "think1@12000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case counts its times from the default start, so the clock goes back before
        // started() creates the next brain and schedules from it.
        clock.set(pippet::VirtualClock::defaultStart());
        shown.clear();
        started();
        for (const auto& [ms, e] : c.events) event(ms, e.first, e.second);
        at(25'000);  // before the first idle face (30 s after the last event)
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(BrainTest, ABurstOfPicturesWaitsBoundedAndTheStopStillShowsSoon) {
    started();
    at(10'000);
    // Handled directly and without moving the clock, so no tick can take anything off the queue
    // during the burst.
    for (int i = 0; i < 5000; ++i) brain->handle(E::icon, QStringLiteral("pic%1").arg(i));
    EXPECT_EQ(brain->queued().size(), Brain::maxQueued);
    // The newest pictures wait; the stop's face follows them.
    EXPECT_EQ(brain->queued().back().id, QStringLiteral("pic4999"));
    event(10'100, E::stop);
    // Allows 3.2 s plus up to one tick of 0.5 s per picture; the extra 1 stands for the picture
    // already on screen when the queue filled up.
    at(10'000 + 3700 * (Brain::maxQueued + 1));  // each picture 3.2 s, taken at the next tick
    // Only the face is compared, because the exact time depends on the queue's limit.
    EXPECT_EQ(last().substr(0, 6), "done1@");
}

// Differs from a prompt, which clears the queue as well. The picture would have lasted until
// 13200, so at 12000 it is cut short, while the waiting emotion keeps its full 4.5 s.
TEST_F(BrainTest, StopFailedDropsTheOverlayButKeepsTheQueue) {
    started();
    event(10'000, E::icon, "pic");
    event(11'000, E::emote, "joy");
    event(12'000, E::stopFailed);
    EXPECT_EQ(last(), "error1@12000");
    EXPECT_FALSE(brain->overlay());
    EXPECT_EQ(brain->queued(), (std::deque<Brain::Queued>{{"joy", 4.5}}));
}

TEST_F(BrainTest, FallsAsleepAfterTheSetMinutesAndWakes) {
    struct Case {
        const char* name;
        EventKind kind;
        std::vector<std::string> after;  // faces from the event on
        Kind base;
    };
    const std::vector<Case> cases = {
        {"an emotion: the waking face replaces it, then sleep returns",
         E::emote,
         {"wake1@700000", "sleep1@703000"},
         Kind::sleeping},
        {"a prompt: waking face, then the working face",
         E::prompt,
         {"wake1@700000", "think1@703000"},
         Kind::thinking},
        {"session end: idle without waking", E::sessionEnd, {"idle1@700000"}, Kind::idle},
    };
    // Random idle faces would otherwise appear among the expected ones during the long wait.
    settings.idleFun = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(pippet::VirtualClock::defaultStart());
        shown.clear();
        started();
        at(600'000);
        // The tick at 600000 finds exactly ten minutes of quiet and does nothing; the next one, at
        // 600500, puts the brain to sleep.
        EXPECT_EQ(brain->base(), of(Kind::idle));  // exactly ten minutes is not more than ten
        at(650'000);
        EXPECT_EQ(shown, (std::vector<std::string>{"idle1@0", "sleep1@600500"}));
        // From here on the log holds only what the event causes.
        shown.clear();
        event(700'000, c.kind, "joy");
        at(710'000);
        EXPECT_EQ(shown, c.after);
        // An emotion wakes the face but not the base: the waking face takes the emotion's place,
        // and joy itself is never shown.
        EXPECT_EQ(brain->base(), of(c.base));
    }
}

TEST_F(BrainTest, SleepSettingsThatNeverSleep) {
    // Zero and negative values switch sleep off. The largest value checks that converting minutes
    // to a smaller unit does not overflow into a short or negative delay.
    for (const int64_t minutes : {int64_t{0}, int64_t{-5}, std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(minutes);
        settings.sleepAfterMinutes = minutes;
        started();
        scheduler.advance(2h);  // the default would have slept after ten minutes
        EXPECT_EQ(brain->base(), of(Kind::idle));
    }
}

TEST_F(BrainTest, RestingStatesReturnToIdleAfterTheirHold) {
    struct Case {
        const char* name;
        EventKind kind;
        QString detail;
        qint64 stillAt;  // last tick that keeps the state, in ms after the event
    };
    const std::vector<Case> cases = {
        {"done after holdDoneSeconds", E::stop, {}, 20'000},
        {"error after holdDoneSeconds", E::stopFailed, {}, 20'000},
        {"question after ten minutes", E::stop, "question", 600'000},
        {"work after five quiet minutes", E::tool, "Read", 300'000},
    };
    // With idle faces and sleep both off, only the hold under test can change the base. The
    // question's ten minutes would otherwise coincide with the default time to fall asleep.
    settings.idleFun = false;
    settings.sleepAfterMinutes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        started();
        // The clock is not reset between cases here, so every time is relative to the current one.
        // It is always a multiple of 500 ms, which keeps events and ticks aligned.
        const qint64 start = elapsed() + 10'000;
        event(start, c.kind, c.detail);
        const Brain::Base held = brain->base();
        at(start + c.stillAt);
        EXPECT_EQ(brain->base(), held);
        // A hold must be exceeded, not just reached. The done state sent at 10000 is therefore
        // still there at 30000 and turns idle on the tick at 30500.
        at(start + c.stillAt + 500);
        EXPECT_EQ(brain->base(), of(Kind::idle));
        EXPECT_EQ(last(), "idle1@" + std::to_string(start + c.stillAt + 500));
    }
}

TEST_F(BrainTest, IdleFacesComeEveryInterval) {
    // The resting face is listed first although the scripted answer is always 0, so fun1 can only
    // appear if the face on screen is left out of the choice.
    catalog.idleFun = {"idle1", "fun1"};
    started();
    // Each new interval counts from the moment the last idle face appeared, 30000 to 60000, and
    // not from its end at 36500.
    at(100'000);
    // Due 30 s after the start, shown for 6 s; the face on screen ("idle1") is never picked.
    EXPECT_EQ(shown, (std::vector<std::string>{"idle1@0", "fun1@30000", "idle1@36500", "fun1@60000",
                                               "idle1@66500", "fun1@90000", "idle1@96500"}));
}

TEST_F(BrainTest, IdleFrequencyPicksTheInterval) {
    struct Case {
        int64_t frequency;
        int choice;
        qint64 expectedMs;
    };
    // The random answer is added in milliseconds to a base of 60, 30 or 15 s for frequencies 0, 1
    // and 2; for example 30,000 + 60,000 = 90,000. Values outside that range count as the nearest
    // one: -3 behaves like 0, and 9 like 2, giving 15,000 + 30,000 = 45,000.
    for (const auto& c : std::vector<Case>{{-3, 0, 60'000},
                                           {0, 120'000, 180'000},
                                           {1, 0, 30'000},
                                           {1, 60'000, 90'000},
                                           {2, 1, 15'001},
                                           {9, 30'000, 45'000}}) {
        SCOPED_TRACE(c.frequency);
        settings.idleFrequency = c.frequency;
        choices = {c.choice};
        // Building the brain is enough, as the first idle face is scheduled before start.
        make();
        EXPECT_EQ(brain->nextFun() - clock.msecsSinceEpoch(), c.expectedMs);
    }
}

TEST_F(BrainTest, NightFacesAtTheUsersLocalHour) {
    struct Case {
        const char* name;
        int utcHour;
        int offsetHours;
        int coin;
        bool idleFun;
        const char* face;  // at 30 s, "-" for none
    };
    const std::vector<Case> cases = {
        {"local 23:00, heads: night face", 21, 2, 1, true, "moon"},
        {"local 23:00, tails: idle face", 21, 2, 0, true, "fun2"},
        {"local 05:00, heads", 5, 0, 1, true, "moon"},
        {"UTC 23:00 is local 09:00: no coin, so 1 picks", 23, 10, 1, true, "fun2"},
        {"idle faces off: nothing at night either", 23, 0, 1, false, "-"},
    };
    catalog.idleFun = {"fun1", "fun2"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(QDateTime(QDate(2025, 1, 15), QTime(c.utcHour, 0), Qt::UTC));
        // The offset is given in seconds. 21:00 UTC at two hours ahead is 23:00 local and counts
        // as night, while 23:00 UTC at ten hours ahead is 09:00 the next morning and does not.
        clock.setTimeZone(QTimeZone(c.offsetHours * 3600));
        settings.idleFun = c.idleFun;
        // scheduling (0: 30 s), then at night the coin, then the pick.
        choices = {0, c.coin, 1};
        shown.clear();
        started();
        // Read before time moves, because the tick at 30 s replaces it with the next due time.
        const qint64 due = brain->nextFun();
        scheduler.advance(30s);
        // Idle and night faces are overlays, so their absence means that none was chosen.
        EXPECT_EQ(brain->overlay() ? brain->overlay()->id.toStdString() : "-", c.face);
        EXPECT_GT(brain->nextFun(), due);  // rescheduled whether or not a face was chosen
    }
}

TEST_F(BrainTest, ListeningFaceOverEverythingAndTheCurrentFaceAtOnceAfter) {
    started();
    event(10'000, E::emote, "joy");
    at(10'500);
    // The emotion has been on screen for only 0.5 s; listening does not wait for the 1.5 s hold to
    // pass.
    brain->setListening(true);
    EXPECT_EQ(last(), "listen1@10500");
    brain->setListening(true);  // same value: nothing
    event(11'000, E::prompt);
    // The prompt has changed the base underneath, but nothing reaches the screen while listening
    // is on.
    at(20'000);
    EXPECT_EQ(last(), "listen1@10500");
    brain->setListening(false);
    EXPECT_EQ(last(), "think1@20000");  // the overlay was dropped underneath by the prompt
}

TEST_F(BrainTest, MissingStatesShowNothingNewAndKeepTheFace) {
    catalog.states.erase("listening");
    // An empty list must behave like a missing entry, so both forms occur in this test.
    catalog.states["done"] = {};
    catalog.states.erase("wake");
    catalog.states.erase("edit");
    started();
    // Stays on for the rest of the test. With no listening face to show it must not block the
    // others, which the thinking face at 10000 proves.
    brain->setListening(true);
    event(10'000, E::tool, "Edit");  // no "edit": a thinking face
    EXPECT_EQ(last(), "think1@10000");
    event(12'000, E::stop);
    EXPECT_EQ(last(), "think1@10000");
    // The state moves on although it has no face, so only the picture is left over from the work
    // before.
    EXPECT_EQ(brain->base(), of(Kind::done));
}

TEST_F(BrainTest, StopEndsTheTicksAndAGoneBrainIsNeverTicked) {
    settings.idleFun = false;
    started();
    brain->stop();
    // Events are still handled after stop; only the periodic ticks are gone.
    event(10'000, E::stop);
    // With ticks running, the done state would have ended after its 20 s hold, well before this.
    at(60'000);
    EXPECT_EQ(brain->base(), of(Kind::done));  // no tick turned it idle
    event(61'000, E::attach);                  // an event still ticks
    EXPECT_EQ(last(), "idle1@61000");
    // Started again so that a live timer exists when the brain is destroyed; the destructor has to
    // cancel it.
    brain->start();
    brain.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // A callback left behind would run now, on a destroyed brain.
    scheduler.advance(10s);
}

}  // namespace
