<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Дозвольте Pippet доступ у Параметри → Приватність і безпека → Доступність і спробуйте ще раз</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Дозвольте доступ до мікрофона в Параметри → Приватність і безпека</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Поверх усіх вікон</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code не знайдено</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Не вдалося вивести вікно сеансу на передній план</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Сховати для цього сеансу</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Встановлення…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Закріпити положення</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Немає сигналу з мікрофона</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Немає виведення звуку: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Немає системного голосу: speech-dispatcher недоступний.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet не може записувати до своєї теки даних %@ (%@): доки так є, сеанси Claude Code не можуть до нього звернутися. Pippet повторює спробу кожні кілька секунд.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Вийти з Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Помилка розпізнавання: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Запустіть /pippet у сеансі Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Налаштування…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Помилка виведення звуку: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>Системний голос не зміг прочитати текст.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>Системний голос не договорив: звуку не було.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>Системний голос зупинився: speech-dispatcher завершив роботу.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Не вдалося прочитати звук голосу.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>Оновити до %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Використовувати персонажа</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Помилка голосу: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>год</translation>
    </message>
    <message>
        <source>min</source>
        <translation>хв</translation>
    </message>
</context>
</TS>
