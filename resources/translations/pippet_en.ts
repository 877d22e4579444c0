<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%@ API key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How often</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Match System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Often</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
