<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Always on Top</source>
        <translation>Sempre na frente</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code não encontrado</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Não foi possível trazer a janela da sessão para a frente</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Ocultar nesta sessão</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Instalando…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Travar posição</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Sem entrada de microfone</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Sem saída de som: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Sem voz do sistema: o speech-dispatcher não está disponível.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Encerrar o Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Falha no reconhecimento: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Execute /pippet em uma sessão do Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Falha na saída de som: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>A voz do sistema não conseguiu ler o texto.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>A voz do sistema não terminou: nenhum som saiu.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>A voz do sistema parou: o speech-dispatcher foi encerrado.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Não foi possível ler o áudio da voz.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Atualizar para %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Usar personagem</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Falha na voz: </translation>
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
        <translation>Chave de API do %@</translation>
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
        <translation>Sempre na frente</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animação</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>Melhor voz para o idioma da resposta</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Personagem</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Verificar atualizações</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Verificando…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Clique duas vezes no emoji para abrir o anel; arraste-o para movê-lo, a menos que a posição esteja travada.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Conversa</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Escuro</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Baixando…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Obter uma chave</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Vidro</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Oi! É assim que vou ler as respostas do Claude.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Segurar para falar</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Frequência</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Ociosidade</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>Numa conversa, o microfone fica ligado: pare de falar e a frase vai para o Claude; a resposta é lida em voz alta, fale por cima para interromper. Clique no microfone do anel para começar; segure-o para dizer uma frase.</translation>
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
        <translation>Como as figurinhas do Telegram: o emoji toca e para no último quadro. Passe o cursor por cima para tocar de novo.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>O texto ao vivo sob o emoji vem do reconhecedor do dispositivo; o texto enviado vem do provedor.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Travar posição</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Igual ao sistema</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfone</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Nunca adormecer</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Novas sessões e /clear recebem na hora; sessões abertas, na próxima mensagem.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Nenhum microfone encontrado</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Não instalado</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Com frequência</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir configurações</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Abrir ao iniciar sessão</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Pausa que encerra a frase</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permissões</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Configurações do Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>O Pippet está atualizado</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>O Pippet reinicia para trocar o idioma.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Brincar quando ocioso</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Reproduzir cada animação uma vez</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Plugin</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Pressione as teclas…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Pressionar para iniciar ou encerrar uma conversa</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Provedor</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Raramente</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>O reconhecimento roda neste computador e não custa nada. O texto ao vivo sob o emoji sempre vem dele.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Reinstalar</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Restaurar padrão</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Execute /pippet em uma sessão do Claude Code para dar a ela um emoji; /pippet off o oculta. Cada sessão tem o seu.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Enviar com Enter</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Atalho</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>Às vezes</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Reconhecimento de fala</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidade</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Sistema (grátis, no dispositivo)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Idioma do sistema</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Testar voz</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>O atalho fala com a sessão do app em primeiro plano ou com a última que você usou.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>O botão de alto-falante no anel lê em voz alta as respostas dessa sessão. Blocos de código e links são ignorados.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Falha na atualização: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Atualizações</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Usar personagem</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>A versão %@ está disponível</translation>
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
        <translation>Total de tokens processados</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Clique para encerrar a conversa; segure para falar</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Custo pelos preços da API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Segure para falar; clique para iniciar uma conversa</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Tokens de entrada: %@ novos, %@ gravados no cache, %@ lidos do cache</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Ouvindo…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Tokens de saída</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Ler as respostas em voz alta</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Reconhecendo…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Duração da sessão</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>Mostrar no %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Falando…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Fale…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>custo</translation>
    </message>
    <message>
        <source>received</source>
        <translation>recebidos</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>enviados</translation>
    </message>
    <message>
        <source>session</source>
        <translation>sessão</translation>
    </message>
    <message>
        <source>total</source>
        <translation>total</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Requer uma sessão X11 com a extensão XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Nenhum modelo de reconhecimento instalado: instale o pacote pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>O reconhecimento no dispositivo não tem modelo para %@: escolha um provedor na nuvem em Reconhecimento de fala, nas configurações do Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>O reconhecimento no dispositivo é básico e só entende inglês; um provedor na nuvem reconhece muito melhor.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>O servidor de som recusa o microfone: permita-o nas configurações de som da sua área de trabalho</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Digitação no terminal</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>Digitar no terminal requer uma sessão X11 com a extensão XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Instalado, mas o settings.json do Claude Code pertence a outro usuário, então o Pippet não o alterou</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Não instalado, porque o settings.json do Claude Code pertence a outro usuário e a instalação o alteraria</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>O microfone não estava pronto antes de você soltar: nada foi ouvido</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>O Pippet não consegue criar a pasta de dados %@: há um arquivo no lugar dela</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>O Pippet não consegue gravar na pasta de dados %@: %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>O Pippet não consegue gravar na pasta de dados %@: o disco está cheio</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>O Pippet não consegue gravar na pasta de dados %@: o disco é somente leitura</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>O Pippet não consegue gravar na pasta de dados %@: sua cota de disco se esgotou</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>O Pippet não tem permissão para gravar na pasta de dados %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Esta versão é atualizada a partir da sua cópia do código-fonte</translation>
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
        <translation>Adormecer após</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Manter a emoção da resposta por</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Instalado, mas %@ do Claude Code pertence a outro usuário, então o Pippet não o alterou</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Instalado, mas %@ do Claude Code não pode ser lido: seus links formam um ciclo</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Não instalado, porque %@ do Claude Code pertence a outro usuário e a instalação o alteraria</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Não instalado, porque %@ do Claude Code não pode ser lido: seus links formam um ciclo</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Até o Pippet conseguir gravar lá, as sessões do Claude Code não chegam até ele. Ele tenta de novo a cada poucos segundos.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nunca</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>O terminal da sessão não respondeu</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Carregando o modelo de fala…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>não foi possível carregar o modelo de fala do dispositivo</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>o modelo de fala do dispositivo demorou demais para carregar</translation>
    </message>
</context>
</TS>
