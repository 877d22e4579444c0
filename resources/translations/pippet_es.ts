<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Permite Pippet en Ajustes del Sistema → Privacidad y seguridad → Accesibilidad y vuelve a intentarlo</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Permite el micrófono en Ajustes del Sistema → Privacidad y seguridad</translation>
    </message>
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
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet no puede escribir en su carpeta de datos %@ (%@): hasta entonces, las sesiones de Claude Code no pueden comunicarse con él. Lo vuelve a intentar cada pocos segundos.</translation>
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
        <translation>Ajustes…</translation>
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
</context>
</TS>
