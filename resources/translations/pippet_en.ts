<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English is the source language: every key is its own text, so this file only lists the keys
     for translators. Copy it to pippet_<code>.ts (pippet_de.ts, pippet_pt_BR.ts, pippet_zh_Hans.ts)
     and fill in the translations; the build compiles and embeds every file here. -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>All tokens processed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on top</source>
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
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed</source>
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
        <source>Session length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
