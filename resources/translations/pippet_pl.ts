<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
    <message>
        <source>%@ API key</source>
        <translation>Klucz API %@</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>Znaki: %lld</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Dozwolone</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Zawsze na wierzchu</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animacja</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>Najlepszy głos dla języka odpowiedzi</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Postać</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Sprawdź aktualizacje</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Sprawdzanie…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Kliknij dwukrotnie emoji, aby otworzyć jego pierścień; przeciągnij, aby je przesunąć, chyba że położenie jest zablokowane.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Rozmowa</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Ciemne</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Pobieranie…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Uzyskaj klucz</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Szkło</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Cześć! Tak będę czytać odpowiedzi Claude’a.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Przytrzymaj, aby mówić</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Jak często</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Bezczynność</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>W rozmowie mikrofon pozostaje włączony: przestań mówić, a fraza trafi do Claude’a; odpowiedź jest czytana na głos, zacznij mówić, aby ją przerwać. Kliknij mikrofon w pierścieniu, aby zacząć; przytrzymaj go, aby powiedzieć jedną frazę.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Zainstaluj</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Zainstalowano</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Klawisze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Jasne</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Jak naklejki w Telegramie: emoji odtwarza się i zatrzymuje na ostatniej klatce. Najedź kursorem, aby odtworzyć ponownie.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>Tekst na żywo pod emoji pochodzi z rozpoznawania na urządzeniu, a wysyłany tekst — od dostawcy.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Zablokuj położenie</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Jak w systemie</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Nigdy nie zasypiaj</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Nowe sesje i /clear dostają go od razu; otwarte sesje — z następną wiadomością.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Nie znaleziono mikrofonu</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Nie zainstalowano</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Często</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Otwórz ustawienia</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Otwieraj po zalogowaniu</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Pauza kończąca frazę</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Uprawnienia</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Ustawienia Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet jest aktualny</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet uruchomi się ponownie, aby zmienić język.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Baw się podczas bezczynności</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Odtwarzaj każdą animację raz</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Wtyczka</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Naciśnij klawisze…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Naciśnij, aby zacząć lub zakończyć rozmowę</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Dostawca</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Rzadko</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>Rozpoznawanie działa na tym komputerze i nic nie kosztuje. Tekst na żywo pod emoji zawsze pochodzi z niego.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Zainstaluj ponownie</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Przywróć domyślne</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Uruchom /pippet w sesji Claude Code, aby dać jej emoji; /pippet off je ukrywa. Każda sesja ma własne.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Wysyłaj Enterem</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Skrót</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Rozmiar</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>Czasami</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Rozpoznawanie mowy</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Szybkość</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Systemowy (bezpłatny, na urządzeniu)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Język systemu</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Testuj głos</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>Skrót mówi do sesji w aplikacji na pierwszym planie albo do ostatnio używanej.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>Przycisk głośnika w pierścieniu czyta na głos odpowiedzi tej sesji. Bloki kodu i linki są pomijane.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizuj</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Aktualizacja nie powiodła się: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Aktualizacje</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Używaj postaci</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Wersja</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>Dostępna jest wersja %@</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Głos</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Widżet</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>Wszystkie przetworzone tokeny</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Kliknij, aby zakończyć rozmowę; przytrzymaj, aby mówić</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Koszt według cen API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Przytrzymaj, aby mówić; kliknij, aby zacząć rozmowę</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Tokeny wejściowe: %@ nowe, %@ zapis do pamięci podręcznej, %@ odczyt z niej</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Słucham…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Tokeny wyjściowe</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Czytaj odpowiedzi na głos</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Rozpoznaję…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Czas trwania sesji</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>Pokaż w %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Mówię…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Mów…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>koszt</translation>
    </message>
    <message>
        <source>received</source>
        <translation>odebrane</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>wysłane</translation>
    </message>
    <message>
        <source>session</source>
        <translation>sesja</translation>
    </message>
    <message>
        <source>total</source>
        <translation>razem</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Wymaga sesji X11 z rozszerzeniem XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Brak zainstalowanego modelu rozpoznawania: zainstaluj pakiet pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>Rozpoznawanie na urządzeniu nie ma modelu dla języka %@: wybierz dostawcę w chmurze w sekcji Rozpoznawanie mowy w ustawieniach Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>Rozpoznawanie na urządzeniu jest proste i zna tylko angielski; dostawca w chmurze rozpoznaje znacznie lepiej.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>Serwer dźwięku odmawia dostępu do mikrofonu: zezwól na niego w ustawieniach dźwięku swojego pulpitu</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Pisanie w terminalu</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>Pisanie w terminalu wymaga sesji X11 z rozszerzeniem XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Zainstalowano, ale plik settings.json Claude Code należy do innego użytkownika, więc Pippet go nie zmienił</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Nie zainstalowano, ponieważ plik settings.json Claude Code należy do innego użytkownika, a instalacja by go zmieniła</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>Mikrofon nie był gotowy, zanim puściłeś: nic nie usłyszano</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet nie może utworzyć swojego folderu danych %@: w tym miejscu jest plik</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet nie może zapisywać w swoim folderze danych %@: %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet nie może zapisywać w swoim folderze danych %@: dysk jest pełny</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet nie może zapisywać w swoim folderze danych %@: dysk jest tylko do odczytu</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet nie może zapisywać w swoim folderze danych %@: wyczerpano limit miejsca na dysku</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet nie ma uprawnień do zapisu w swoim folderze danych %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Ta kompilacja jest aktualizowana z jej kopii źródeł</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ min</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ s</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>Zasypiaj po</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Zachowaj emocję odpowiedzi przez</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Zainstalowano, ale %@ Claude Code należy do innego użytkownika, więc Pippet tego nie zmienił</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Zainstalowano, ale nie można odczytać %@ Claude Code: jego dowiązania tworzą pętlę</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Nie zainstalowano, ponieważ %@ Claude Code należy do innego użytkownika, a instalacja by to zmieniła</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Nie zainstalowano, ponieważ nie można odczytać %@ Claude Code: jego dowiązania tworzą pętlę</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Dopóki Pippet nie może tam zapisywać, sesje Claude Code nie mogą się z nim połączyć. Ponawia próbę co kilka sekund.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nigdy</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>Terminal sesji nie odpowiedział</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Wczytywanie modelu mowy…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>nie udało się wczytać modelu mowy na urządzeniu</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>wczytywanie modelu mowy na urządzeniu trwało zbyt długo</translation>
    </message>
</context>
</TS>
