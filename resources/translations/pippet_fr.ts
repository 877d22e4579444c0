<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
        <translation>Paramètres…</translation>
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
    <message>
        <source>%@ API key</source>
        <translation>Clé API %@</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld caractères</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Toujours au premier plan</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>Meilleure voix pour la langue de la réponse</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Personnage</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Vérification…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Double-cliquez sur l’emoji pour ouvrir son anneau ; faites-le glisser pour le déplacer si sa position n’est pas verrouillée.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Conversation</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Téléchargement…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Obtenir une clé</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Verre</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Bonjour ! Voici comment je lirai les réponses de Claude.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Maintenir pour parler</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Fréquence</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Inactivité</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>En conversation, le micro reste ouvert : arrêtez de parler et la phrase part vers Claude ; la réponse est lue à voix haute, parlez par-dessus pour l’interrompre. Cliquez sur le micro de l’anneau pour commencer ; maintenez-le pour dire une seule phrase.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Installé</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Touches</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Comme les stickers de Telegram : l’emoji se joue puis s’arrête sur sa dernière image. Survolez-le pour le rejouer.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>Le texte en direct sous l’emoji vient de la reconnaissance sur l’appareil ; le texte envoyé vient du fournisseur.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Verrouiller la position</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Comme le système</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Ne jamais s’endormir</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Les nouvelles sessions et /clear le reçoivent aussitôt ; les sessions ouvertes, au prochain message.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Aucun micro trouvé</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Non installé</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Souvent</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir les paramètres</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Ouvrir à la connexion</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Pause de fin de phrase</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Autorisations</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Paramètres de Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet est à jour</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet redémarre pour changer de langue.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>S’amuser en cas d’inactivité</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Jouer chaque animation une fois</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Plug-in</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Appuyez sur des touches…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Appuyer pour lancer ou terminer une conversation</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Fournisseur</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Rarement</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>La reconnaissance s’effectue sur cet ordinateur et ne coûte rien. Le texte en direct sous l’emoji vient toujours d’elle.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Réinstaller</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Rétablir par défaut</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Lancez /pippet dans une session Claude Code pour lui donner un emoji ; /pippet off le masque. Chaque session a le sien.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Envoyer avec Entrée</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Raccourci</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>Parfois</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Reconnaissance vocale</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Système (gratuit, sur l’appareil)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Langue du système</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Tester la voix</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>Le raccourci parle à la session de l’app au premier plan, ou à la dernière utilisée.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>Le bouton haut-parleur de l’anneau lit à voix haute les réponses de cette session. Les blocs de code et les liens sont ignorés.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Échec de la mise à jour : %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Utiliser le personnage</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>La version %@ est disponible</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Voix</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>Total des jetons traités</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Cliquez pour terminer la conversation, maintenez pour parler</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Coût aux tarifs de l’API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Maintenez pour parler, cliquez pour lancer une conversation</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Jetons d’entrée : %@ nouveaux, %@ écrits en cache, %@ lus en cache</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Écoute…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Jetons de sortie</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Lire les réponses à voix haute</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Reconnaissance…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Durée de la session</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>Afficher dans %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Parle…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Parlez…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>coût</translation>
    </message>
    <message>
        <source>received</source>
        <translation>reçus</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>envoyés</translation>
    </message>
    <message>
        <source>session</source>
        <translation>session</translation>
    </message>
    <message>
        <source>total</source>
        <translation>total</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Nécessite une session X11 avec l’extension XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Aucun modèle de reconnaissance installé : installez le paquet pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>La reconnaissance sur l’appareil n’a pas de modèle pour %@ : choisissez un fournisseur cloud sous Reconnaissance vocale dans les paramètres de Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>La reconnaissance sur l’appareil est rudimentaire et ne connaît que l’anglais ; un fournisseur cloud reconnaît bien mieux.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>Le serveur de son refuse le micro : autorisez-le dans les paramètres de son de votre bureau</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Saisie dans le terminal</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>La saisie dans le terminal nécessite une session X11 avec l’extension XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Installé, mais le fichier settings.json de Claude Code appartient à un autre utilisateur : Pippet ne l’a pas modifié</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Non installé, car le fichier settings.json de Claude Code appartient à un autre utilisateur et l’installation le modifierait</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>Le micro n’était pas prêt avant que vous relâchiez : rien n’a été entendu</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet ne peut pas créer son dossier de données %@ : un fichier occupe déjà cet emplacement</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet ne peut pas écrire dans son dossier de données %@ : %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet ne peut pas écrire dans son dossier de données %@ : le disque est plein</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet ne peut pas écrire dans son dossier de données %@ : le disque est en lecture seule</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet ne peut pas écrire dans son dossier de données %@ : votre quota de disque est épuisé</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet n’a pas le droit d’écrire dans son dossier de données %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Cette version se met à jour depuis sa copie des sources</translation>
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
        <translation>S’endormir après</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Garder l’émotion de la réponse</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Installé, mais %@ de Claude Code appartient à un autre utilisateur : Pippet ne l’a pas modifié</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Installé, mais %@ de Claude Code est illisible : ses liens tournent en boucle</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Non installé, car %@ de Claude Code appartient à un autre utilisateur et l’installation le modifierait</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Non installé, car %@ de Claude Code est illisible : ses liens tournent en boucle</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Les sessions Claude Code ne peuvent pas joindre Pippet tant qu’il ne peut pas y écrire. Nouvel essai toutes les quelques secondes.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>jamais</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>Le terminal de la session n’a pas répondu</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Chargement du modèle vocal…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>le modèle vocal local n’a pas pu être chargé</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>le modèle vocal local a mis trop de temps à se charger</translation>
    </message>
</context>
</TS>
