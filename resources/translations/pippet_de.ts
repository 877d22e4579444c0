<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Erlaube Pippet den Zugriff unter Systemeinstellungen → Datenschutz &amp; Sicherheit → Bedienungshilfen und versuche es erneut</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Erlaube das Mikrofon unter Systemeinstellungen → Datenschutz &amp; Sicherheit</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code nicht gefunden</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Das Fenster der Sitzung ließ sich nicht nach vorne holen</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Für diese Sitzung ausblenden</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Wird installiert …</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Position sperren</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Kein Mikrofoneingang</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Keine Tonausgabe: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Keine Systemstimme: speech-dispatcher ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet kann nicht in seinen Datenordner %@ schreiben (%@): Bis dahin erreichen ihn keine Claude-Code-Sitzungen. Pippet versucht es alle paar Sekunden erneut.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Pippet beenden</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Erkennung fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Führe /pippet in einer Claude-Code-Sitzung aus</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Tonausgabe fehlgeschlagen: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>Die Systemstimme konnte den Text nicht vorlesen.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>Die Systemstimme wurde nicht fertig: Es kam kein Ton.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>Die Systemstimme ist verstummt: speech-dispatcher wurde beendet.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Der Ton der Stimme konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Auf %@ aktualisieren …</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Charakter verwenden</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Stimme fehlgeschlagen: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>min</source>
        <translation>Min.</translation>
    </message>
</context>
</TS>
