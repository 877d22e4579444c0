<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Consenti Pippet in Impostazioni di Sistema → Privacy e sicurezza → Accessibilità, poi riprova</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Consenti il microfono in Impostazioni di Sistema → Privacy e sicurezza</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Sempre in primo piano</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code non trovato</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Impossibile portare in primo piano la finestra della sessione</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Nascondi per questa sessione</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Installazione…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Blocca posizione</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Nessun ingresso microfono</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Nessuna uscita audio: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Nessuna voce di sistema: speech-dispatcher non è disponibile.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet non può scrivere nella sua cartella dati %@ (%@): finché non ci riesce, le sessioni di Claude Code non possono raggiungerlo. Riprova ogni pochi secondi.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Esci da Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Riconoscimento non riuscito: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Esegui /pippet in una sessione di Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Impostazioni…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Uscita audio non riuscita: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>La voce di sistema non è riuscita a leggere il testo.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>La voce di sistema non ha finito: non è uscito alcun suono.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>La voce di sistema si è interrotta: speech-dispatcher è terminato.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Impossibile leggere l’audio della voce.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Aggiorna a %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Usa personaggio</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Voce non riuscita: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
</context>
</TS>
