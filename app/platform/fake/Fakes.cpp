// SPDX-License-Identifier: MIT
// The fakes are header-only so core tests use them without linking this library; compiling them
// here keeps a broken fake from going unnoticed until some test includes it.
#include "platform/fake/FakeTerminalServices.h"
#include "platform/fake/FakeAudioOutput.h"
#include "platform/fake/FakeLanguageRecognizer.h"
#include "platform/fake/FakeSpeechSynthesizer.h"
#include "platform/fake/FakeVoice.h"
