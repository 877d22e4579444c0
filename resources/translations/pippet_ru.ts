<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Разрешите Pippet доступ в Настройки → Конфиденциальность и безопасность → Универсальный доступ и попробуйте снова</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Разрешите доступ к микрофону в Настройки → Конфиденциальность и безопасность</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Поверх всех окон</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code не найден</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Не удалось вывести окно сеанса на передний план</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Скрыть для этого сеанса</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Установка…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Закрепить положение</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Нет сигнала с микрофона</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Нет вывода звука: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Нет системного голоса: speech-dispatcher недоступен.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet не может записывать в свою папку данных %@ (%@): пока это так, сеансы Claude Code не могут к нему обратиться. Pippet повторяет попытку каждые несколько секунд.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Выйти из Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Ошибка распознавания: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Запустите /pippet в сеансе Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Настройки…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Ошибка вывода звука: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>Системный голос не смог прочитать текст.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>Системный голос не договорил: звука не было.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>Системный голос остановился: speech-dispatcher завершил работу.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Не удалось прочитать звук голоса.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Обновить до %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Использовать персонажа</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Ошибка голоса: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
</context>
</TS>
