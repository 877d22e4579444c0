<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Always on Top</source>
        <translation>Siempre visible</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>No se encontró Claude Code</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>No se pudo traer al frente la ventana de la sesión</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Ocultar en esta sesión</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Instalando…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Bloquear posición</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>No hay entrada de micrófono</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>No hay salida de sonido: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>No hay voz del sistema: speech-dispatcher no está disponible.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Salir de Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Error de reconocimiento: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Ejecuta /pippet en una sesión de Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Error en la salida de sonido: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>La voz del sistema no pudo leer el texto.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>La voz del sistema no terminó: no salió ningún sonido.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>La voz del sistema se detuvo: speech-dispatcher se cerró.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>No se pudo leer el audio de la voz.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Actualizar a %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Usar personaje</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Error de voz: </translation>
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
        <translation>Clave de API de %@</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld caracteres</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Permitido</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Siempre visible</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animación</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>La mejor voz para el idioma de la respuesta</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Personaje</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Comprobando…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Haz doble clic en el emoji para abrir su anillo; arrástralo para moverlo si la posición no está bloqueada.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Conversación</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Oscuro</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Descargando…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Obtener una clave</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Cristal</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>¡Hola! Así leeré las respuestas de Claude.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Mantener para hablar</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Frecuencia</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Inactividad</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>En una conversación el micrófono sigue activo: deja de hablar y la frase va a Claude; la respuesta se lee en voz alta, habla encima para interrumpirla. Haz clic en el micrófono del anillo para empezar; mantenlo pulsado para decir una sola frase.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Instalado</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Teclas</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Como los stickers de Telegram: el emoji se reproduce y se detiene en su último fotograma. Pasa el puntero por encima para repetirlo.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>El texto en vivo bajo el emoji viene del reconocedor del dispositivo; el texto enviado, del proveedor.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Bloquear posición</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Igual que el sistema</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>No dormirse nunca</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Las sesiones nuevas y /clear lo reciben al instante; las abiertas, con el siguiente mensaje.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>No se encontró ningún micrófono</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>No instalado</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>A menudo</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir configuración</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Pausa que termina una frase</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permisos</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Configuración de Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet está actualizado</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet se reinicia para cambiar de idioma.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Jugar cuando esté inactivo</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Reproducir cada animación una vez</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Plugin</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Pulsa las teclas…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Pulsar para iniciar o terminar una conversación</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Proveedor</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Rara vez</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>El reconocimiento se hace en este ordenador y no cuesta nada. El texto en vivo bajo el emoji siempre viene de él.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Reinstalar</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Restaurar predeterminado</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Ejecuta /pippet en una sesión de Claude Code para darle un emoji; /pippet off lo oculta. Cada sesión tiene el suyo.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Enviar con Intro</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Atajo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>A veces</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Reconocimiento de voz</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Sistema (gratis, en el dispositivo)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Idioma del sistema</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Probar voz</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>El atajo habla con la sesión de la app en primer plano o con la que usaste por última vez.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>El botón del altavoz del anillo lee en voz alta las respuestas de esa sesión. Se omiten los bloques de código y los enlaces.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Error al actualizar: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Actualizaciones</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Usar personaje</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>La versión %@ está disponible</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Voz</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>Total de tokens procesados</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Haz clic para terminar la conversación; mantén pulsado para hablar</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Coste a precios de la API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Mantén pulsado para hablar; haz clic para iniciar una conversación</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Tokens de entrada: %@ nuevos, %@ escritos en caché, %@ leídos de caché</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Escuchando…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Tokens de salida</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Leer las respuestas en voz alta</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Reconociendo…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Duración de la sesión</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>Mostrar en %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Hablando…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Habla…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>coste</translation>
    </message>
    <message>
        <source>received</source>
        <translation>recibidos</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>enviados</translation>
    </message>
    <message>
        <source>session</source>
        <translation>sesión</translation>
    </message>
    <message>
        <source>total</source>
        <translation>total</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Necesita una sesión X11 con la extensión XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>No hay ningún modelo de reconocimiento instalado: instala el paquete pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>El reconocimiento en el dispositivo no tiene modelo para %@: elige un proveedor en la nube en Reconocimiento de voz, en la configuración de Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>El reconocimiento en el dispositivo es básico y solo entiende inglés; un proveedor en la nube reconoce mucho mejor.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>El servidor de sonido rechaza el micrófono: permítelo en la configuración de sonido de tu escritorio</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Escribir en la terminal</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>Escribir en la terminal requiere una sesión X11 con la extensión XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Instalado, pero el settings.json de Claude Code pertenece a otro usuario, así que Pippet no lo modificó</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>No instalado, porque el settings.json de Claude Code pertenece a otro usuario y la instalación lo modificaría</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>El micrófono no estaba listo antes de que soltaras: no se oyó nada</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet no puede crear su carpeta de datos %@: hay un archivo en su lugar</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet no puede escribir en su carpeta de datos %@: %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet no puede escribir en su carpeta de datos %@: el disco está lleno</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet no puede escribir en su carpeta de datos %@: el disco es de solo lectura</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet no puede escribir en su carpeta de datos %@: se agotó tu cuota de disco</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet no tiene permiso para escribir en su carpeta de datos %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Esta compilación se actualiza desde su copia del código fuente</translation>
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
        <translation>Dormir tras</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Mantener la emoción de la respuesta</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Instalado, pero %@ de Claude Code pertenece a otro usuario, así que Pippet no lo modificó</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Instalado, pero %@ de Claude Code no se puede leer: sus enlaces forman un bucle</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>No instalado, porque %@ de Claude Code pertenece a otro usuario y la instalación lo modificaría</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>No instalado, porque %@ de Claude Code no se puede leer: sus enlaces forman un bucle</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Hasta que Pippet pueda escribir allí, las sesiones de Claude Code no pueden comunicarse con él. Lo vuelve a intentar cada pocos segundos.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nunca</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>El terminal de la sesión no respondió</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Cargando el modelo de voz…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>no se pudo cargar el modelo de voz del dispositivo</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>el modelo de voz del dispositivo tardó demasiado en cargarse</translation>
    </message>
</context>
</TS>
