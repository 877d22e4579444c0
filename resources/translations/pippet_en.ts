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
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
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
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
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
</context>
</TS>
