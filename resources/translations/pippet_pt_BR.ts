<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Permita o Pippet em Ajustes do Sistema → Privacidade e Segurança → Acessibilidade e tente de novo</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Permita o microfone em Ajustes do Sistema → Privacidade e Segurança</translation>
    </message>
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
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>O Pippet não consegue gravar na pasta de dados %@ (%@): até conseguir, as sessões do Claude Code não chegam até ele. Ele tenta de novo a cada poucos segundos.</translation>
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
        <translation>Ajustes…</translation>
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
</context>
</TS>
