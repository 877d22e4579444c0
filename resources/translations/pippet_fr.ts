<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Autorisez Pippet dans Réglages Système → Confidentialité et sécurité → Accessibilité, puis réessayez</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Autorisez le micro dans Réglages Système → Confidentialité et sécurité</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Toujours au premier plan</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code introuvable</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Impossible d’afficher la fenêtre de la session au premier plan</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Masquer pour cette session</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Installation…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Verrouiller la position</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Aucune entrée micro</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Aucune sortie audio : %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Aucune voix système : speech-dispatcher n’est pas disponible.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet ne peut pas écrire dans son dossier de données %@ (%@) : les sessions Claude Code ne peuvent pas le joindre d’ici là. Nouvel essai toutes les quelques secondes.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Quitter Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Échec de la reconnaissance : </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Lancez /pippet dans une session Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Échec de la sortie audio : %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>La voix système n’a pas pu lire le texte.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>La voix système n’a pas terminé : aucun son n’est sorti.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>La voix système s’est arrêtée : speech-dispatcher s’est fermé.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Impossible de lire l’audio de la voix.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Mettre à jour vers %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Utiliser le personnage</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Échec de la voix : </translation>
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
