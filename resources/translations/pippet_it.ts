<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
    <message>
        <source>%@ API key</source>
        <translation>Chiave API %@</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld caratteri</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Consentito</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Sempre in primo piano</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animazione</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>La voce migliore per la lingua della risposta</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Personaggio</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Cerca aggiornamenti</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Verifica…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Fai doppio clic sull’emoji per aprirne l’anello; trascinalo per spostarlo, se la posizione non è bloccata.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Conversazione</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Scuro</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Download…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Ottieni una chiave</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Vetro</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Ciao! Ecco come leggerò le risposte di Claude.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Tieni premuto per parlare</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Frequenza</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Inattività</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>In una conversazione il microfono resta acceso: smetti di parlare e la frase va a Claude; la risposta viene letta ad alta voce, parla sopra per interromperla. Fai clic sul microfono nell’anello per iniziare; tienilo premuto per dire una sola frase.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installa</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Installato</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasti</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Come gli sticker di Telegram: l’emoji si riproduce e si ferma sull’ultimo fotogramma. Passaci sopra per riprodurlo di nuovo.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>Il testo dal vivo sotto l’emoji viene dal riconoscimento sul dispositivo; il testo inviato dal fornitore.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Blocca posizione</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Come il sistema</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfono</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modello</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Non addormentarsi mai</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Le nuove sessioni e /clear lo ricevono subito; quelle aperte con il messaggio successivo.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Nessun microfono trovato</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Non installato</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Spesso</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Apri impostazioni</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Apri al login</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Pausa di fine frase</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permessi</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Impostazioni di Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet è aggiornato</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet si riavvia per cambiare lingua.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Giocare quando è inattivo</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Riproduci ogni animazione una volta</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Plugin</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Premi i tasti…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Premi per iniziare o terminare una conversazione</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Fornitore</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Raramente</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>Il riconoscimento avviene su questo computer e non costa nulla. Il testo dal vivo sotto l’emoji viene sempre da lì.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Reinstalla</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Ripristina predefinito</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Esegui /pippet in una sessione di Claude Code per darle un’emoji; /pippet off la nasconde. Ogni sessione ha la sua.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Invia con Invio</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Scorciatoia</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>A volte</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Riconoscimento vocale</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocità</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Sistema (gratuito, sul dispositivo)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Lingua di sistema</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Prova voce</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>La scorciatoia parla alla sessione dell’app in primo piano o all’ultima che hai usato.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>Il pulsante altoparlante nell’anello legge ad alta voce le risposte di quella sessione. Blocchi di codice e link vengono saltati.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Aggiornamento non riuscito: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Aggiornamenti</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Usa personaggio</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>È disponibile la versione %@</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Voce</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>Token elaborati in totale</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Fai clic per terminare la conversazione, tieni premuto per parlare</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Costo ai prezzi API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Tieni premuto per parlare, fai clic per iniziare una conversazione</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Token in ingresso: %@ nuovi, %@ scritti in cache, %@ letti dalla cache</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>In ascolto…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Token in uscita</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Leggi le risposte ad alta voce</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Riconoscimento…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Durata della sessione</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>Mostra in %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Sto parlando…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Parla…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>costo</translation>
    </message>
    <message>
        <source>received</source>
        <translation>ricevuti</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>inviati</translation>
    </message>
    <message>
        <source>session</source>
        <translation>sessione</translation>
    </message>
    <message>
        <source>total</source>
        <translation>totale</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Richiede una sessione X11 con l’estensione XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Nessun modello di riconoscimento installato: installa il pacchetto pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>Il riconoscimento sul dispositivo non ha un modello per %@: scegli un fornitore cloud in Riconoscimento vocale nelle impostazioni di Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>Il riconoscimento sul dispositivo è essenziale e conosce solo l’inglese; un fornitore cloud riconosce molto meglio.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>Il server audio rifiuta il microfono: consentilo nelle impostazioni audio del tuo desktop</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Scrittura nel terminale</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>La scrittura nel terminale richiede una sessione X11 con l’estensione XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Installato, ma il file settings.json di Claude Code appartiene a un altro utente, quindi Pippet non l’ha modificato</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Non installato, perché il file settings.json di Claude Code appartiene a un altro utente e l’installazione lo modificherebbe</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>Il microfono non era pronto prima del rilascio: non è stato sentito nulla</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet non può creare la sua cartella dati %@: al suo posto c’è un file</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet non può scrivere nella sua cartella dati %@: %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet non può scrivere nella sua cartella dati %@: il disco è pieno</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet non può scrivere nella sua cartella dati %@: il disco è di sola lettura</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet non può scrivere nella sua cartella dati %@: la tua quota disco è esaurita</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet non ha il permesso di scrivere nella sua cartella dati %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Questa build si aggiorna dalla sua copia dei sorgenti</translation>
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
        <translation>Dormire dopo</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Mantieni l’emozione della risposta</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Installato, ma %@ di Claude Code appartiene a un altro utente, quindi Pippet non l’ha modificato</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Installato, ma %@ di Claude Code non è leggibile: i suoi collegamenti formano un ciclo</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Non installato, perché %@ di Claude Code appartiene a un altro utente e l’installazione lo modificherebbe</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Non installato, perché %@ di Claude Code non è leggibile: i suoi collegamenti formano un ciclo</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Finché Pippet non riesce a scriverci, le sessioni di Claude Code non possono raggiungerlo. Riprova ogni pochi secondi.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>mai</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>Il terminale della sessione non ha risposto</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Caricamento del modello vocale…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>non è stato possibile caricare il modello vocale sul dispositivo</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>il modello vocale sul dispositivo ha impiegato troppo tempo a caricarsi</translation>
    </message>
</context>
</TS>
