<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Zezwól Pippet w Ustawieniach systemowych → Prywatność i ochrona → Dostępność, a potem spróbuj ponownie</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Zezwól na mikrofon w Ustawieniach systemowych → Prywatność i ochrona</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Zawsze na wierzchu</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Nie znaleziono Claude Code</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Nie udało się przenieść okna sesji na wierzch</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Ukryj w tej sesji</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Instalowanie…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Zablokuj położenie</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Brak sygnału z mikrofonu</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Brak wyjścia dźwięku: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Brak głosu systemowego: speech-dispatcher jest niedostępny.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet nie może zapisywać w swoim folderze danych %@ (%@): do tego czasu sesje Claude Code nie mogą się z nim połączyć. Ponawia próbę co kilka sekund.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Zakończ Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Rozpoznawanie nie powiodło się: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Uruchom /pippet w sesji Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ustawienia…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Błąd wyjścia dźwięku: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>Głos systemowy nie mógł odczytać tekstu.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>Głos systemowy nie skończył: nie było dźwięku.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>Głos systemowy ucichł: speech-dispatcher zakończył działanie.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Nie udało się odczytać dźwięku głosu.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Aktualizuj do %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Używaj postaci</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Błąd głosu: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>godz.</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
</context>
</TS>
