<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
    <message>
        <source>%@ API key</source>
        <translation>API-Schlüssel für %@</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld Zeichen</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Erlaubt</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>Beste Stimme für die Sprache der Antwort</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Charakter</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Doppelklicke auf das Emoji, um seinen Ring zu öffnen; ziehe es, um es zu verschieben, sofern die Position nicht gesperrt ist.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Gespräch</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Schlüssel holen</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Glas</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Hallo! So werde ich Claudes Antworten vorlesen.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Zum Sprechen halten</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Wie oft</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Leerlauf</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>Im Gespräch bleibt das Mikrofon an: Hörst du auf zu sprechen, geht der Satz an Claude; die Antwort wird vorgelesen, sprich dazwischen, um sie zu unterbrechen. Klicke zum Starten auf das Mikrofon im Ring; halte es für einen einzelnen Satz.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Installiert</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Wie Sticker in Telegram: Das Emoji spielt einmal und bleibt auf dem letzten Bild stehen. Mit dem Zeiger darüber spielt es erneut.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>Der Live-Text unter dem Emoji kommt von der Erkennung auf dem Gerät; der gesendete Text vom Anbieter.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Position sperren</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Wie System</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Nie einschlafen</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Neue Sitzungen und /clear erhalten ihn sofort; offene Sitzungen mit der nächsten Nachricht.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Kein Mikrofon gefunden</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Oft</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Beim Anmelden öffnen</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Pause am Satzende</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Pippet-Einstellungen</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet startet neu, um die Sprache zu wechseln.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Im Leerlauf herumspielen</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Jede Animation einmal abspielen</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Plug-in</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Tasten drücken …</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Drücken, um ein Gespräch zu beginnen oder zu beenden</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Anbieter</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Selten</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>Die Erkennung läuft auf diesem Computer und kostet nichts. Der Live-Text unter dem Emoji kommt immer von ihr.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Neu installieren</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Standard wiederherstellen</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Führe /pippet in einer Claude-Code-Sitzung aus, um ihr ein Emoji zu geben; /pippet off blendet es aus. Jede Sitzung bekommt ihr eigenes.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Mit Eingabetaste senden</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>Manchmal</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Spracherkennung</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>System (kostenlos, auf dem Gerät)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Systemsprache</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Stimme testen</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>Das Tastenkürzel spricht mit der Sitzung in der vordersten App oder mit der zuletzt benutzten.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>Die Lautsprechertaste im Ring liest die Antworten dieser Sitzung vor. Codeblöcke und Links werden übersprungen.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Aktualisierung fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Charakter verwenden</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>Version %@ ist verfügbar</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Stimme</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>Alle verarbeiteten Tokens</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Klicken beendet das Gespräch, Halten zum Sprechen</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Kosten zu API-Preisen</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Halten zum Sprechen, Klicken startet ein Gespräch</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Eingabe-Tokens: %@ neu, %@ Cache-Schreiben, %@ Cache-Lesen</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Hört zu …</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Ausgabe-Tokens</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Antworten vorlesen</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Wird erkannt …</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Sitzungsdauer</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>In %@ zeigen</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Spricht …</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Sprich …</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>Kosten</translation>
    </message>
    <message>
        <source>received</source>
        <translation>empfangen</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>gesendet</translation>
    </message>
    <message>
        <source>session</source>
        <translation>Sitzung</translation>
    </message>
    <message>
        <source>total</source>
        <translation>gesamt</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Braucht eine X11-Sitzung mit der XTEST-Erweiterung</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Kein Erkennungsmodell installiert: Installiere das Paket pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>Die Erkennung auf dem Gerät hat kein Modell für %@: Wähle in Pippets Einstellungen unter Spracherkennung einen Cloud-Anbieter</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>Die Erkennung auf dem Gerät ist einfach und kann nur Englisch; ein Cloud-Anbieter erkennt weit besser.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>Der Soundserver verweigert das Mikrofon: Erlaube es in den Toneinstellungen deines Desktops</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Tippen ins Terminal</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>Das Tippen ins Terminal braucht eine X11-Sitzung mit der XTEST-Erweiterung</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Installiert, aber die settings.json von Claude Code gehört einem anderen Benutzer, daher hat Pippet sie nicht geändert</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Nicht installiert, weil die settings.json von Claude Code einem anderen Benutzer gehört und die Installation sie ändern würde</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>Das Mikrofon war nicht bereit, bevor du losgelassen hast: Es wurde nichts gehört</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet kann seinen Datenordner %@ nicht anlegen: Eine Datei steht im Weg</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet kann nicht in seinen Datenordner %@ schreiben: %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet kann nicht in seinen Datenordner %@ schreiben: Der Datenträger ist voll</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet kann nicht in seinen Datenordner %@ schreiben: Der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet kann nicht in seinen Datenordner %@ schreiben: Dein Speicherkontingent ist aufgebraucht</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet darf nicht in seinen Datenordner %@ schreiben</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Dieser Build wird aus seinem Checkout aktualisiert</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ Min.</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ s</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>Einschlafen nach</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Emotion der Antwort halten</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Installiert, aber %@ von Claude Code gehört einem anderen Benutzer, daher hat Pippet es nicht geändert</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Installiert, aber %@ von Claude Code lässt sich nicht lesen: seine Verknüpfungen führen im Kreis</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Nicht installiert, weil %@ von Claude Code einem anderen Benutzer gehört und die Installation es ändern würde</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Nicht installiert, weil sich %@ von Claude Code nicht lesen lässt: seine Verknüpfungen führen im Kreis</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Bis Pippet dort schreiben kann, erreichen ihn keine Claude-Code-Sitzungen. Pippet versucht es alle paar Sekunden erneut.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>Das Terminal der Sitzung hat nicht geantwortet</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Sprachmodell wird geladen…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>das Sprachmodell auf dem Gerät ließ sich nicht laden</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>das Sprachmodell auf dem Gerät brauchte zu lange zum Laden</translation>
    </message>
</context>
</TS>
