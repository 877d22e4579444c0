<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
    <message>
        <source>%@ API key</source>
        <translation>Ключ API %@</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>Символов: %lld</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Разрешено</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Поверх всех окон</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Анимация</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>Лучший голос для языка ответа</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Персонаж</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Проверка…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Дважды щёлкните по эмодзи, чтобы открыть его кольцо; перетащите, чтобы переместить, если положение не закреплено.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Разговор</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмное</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Загрузка…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Получить ключ</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Стекло</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Привет! Вот так я буду читать ответы Claude.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Удерживать, чтобы говорить</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Как часто</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Простой</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>В разговоре микрофон остаётся включённым: замолчите — и фраза уйдёт в Claude; ответ читается вслух, заговорите, чтобы перебить. Нажмите на микрофон в кольце, чтобы начать; удерживайте, чтобы сказать одну фразу.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Установлено</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Клавиши</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлое</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Как стикеры в Telegram: эмодзи проигрывается и замирает на последнем кадре. Наведите указатель, чтобы проиграть снова.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>Живой текст под эмодзи идёт от распознавателя на устройстве; отправляемый текст — от провайдера.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Закрепить положение</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Как в системе</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Микрофон</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Модель</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Никогда не засыпать</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Новые сеансы и /clear получают его сразу; открытые сеансы — со следующим сообщением.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Микрофон не найден</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Не установлено</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Часто</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Открыть настройки</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Открывать при входе</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Пауза в конце фразы</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Разрешения</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Настройки Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Установлена последняя версия Pippet</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet перезапустится, чтобы сменить язык.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Развлекаться в простое</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Проигрывать анимацию один раз</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Плагин</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Нажмите клавиши…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Нажать, чтобы начать или закончить разговор</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Промпт</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Провайдер</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Редко</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>Распознавание работает на этом компьютере и ничего не стоит. Живой текст под эмодзи всегда идёт от него.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Переустановить</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Вернуть по умолчанию</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Запустите /pippet в сеансе Claude Code, чтобы дать ему эмодзи; /pippet off скрывает его. У каждого сеанса свой.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Отправлять по Enter</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Сочетание клавиш</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>Иногда</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Распознавание речи</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Системный (бесплатно, на устройстве)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Язык системы</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Проверить голос</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>Сочетание клавиш обращается к сеансу в активном приложении или к последнему использованному.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>Кнопка динамика в кольце читает ответы этого сеанса вслух. Блоки кода и ссылки пропускаются.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Не удалось обновить: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Обновления</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Использовать персонажа</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>Доступна версия %@</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Голос</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Виджет</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>Всего обработано токенов</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Нажмите, чтобы завершить разговор; удерживайте, чтобы говорить</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Стоимость по ценам API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Удерживайте, чтобы говорить; нажмите, чтобы начать разговор</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Входные токены: %@ новых, %@ запись в кэш, %@ чтение из кэша</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Слушаю…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Выходные токены</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Читать ответы вслух</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Распознаю…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Длительность сеанса</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>Показать в %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Говорю…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Говорите…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>цена</translation>
    </message>
    <message>
        <source>received</source>
        <translation>получено</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>отправлено</translation>
    </message>
    <message>
        <source>session</source>
        <translation>сеанс</translation>
    </message>
    <message>
        <source>total</source>
        <translation>всего</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Нужен сеанс X11 с расширением XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Модель распознавания не установлена: установите пакет pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>Для языка %@ нет модели распознавания на устройстве: выберите облачного провайдера в разделе «Распознавание речи» настроек Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>Распознавание на устройстве простое и понимает только английский; облачный провайдер распознаёт гораздо лучше.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>Звуковой сервер не даёт доступа к микрофону: разрешите его в настройках звука вашего рабочего стола</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Ввод в терминал</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>Для ввода в терминал нужен сеанс X11 с расширением XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Установлено, но settings.json Claude Code принадлежит другому пользователю, поэтому Pippet не стал его менять</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Не установлено: settings.json Claude Code принадлежит другому пользователю, а установка изменила бы его</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>Микрофон не был готов до того, как вы отпустили: ничего не услышано</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet не может создать свою папку данных %@: на её месте находится файл</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet не может записывать в свою папку данных %@: %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet не может записывать в свою папку данных %@: диск заполнен</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet не может записывать в свою папку данных %@: диск доступен только для чтения</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet не может записывать в свою папку данных %@: дисковая квота исчерпана</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>У Pippet нет прав на запись в свою папку данных %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Эта сборка обновляется из рабочей копии исходного кода</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ мин</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ с</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>Засыпать через</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Держать эмоцию ответа</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Установлено, но %@ Claude Code принадлежит другому пользователю, поэтому Pippet не стал это менять</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Установлено, но %@ Claude Code не удаётся прочитать: его ссылки образуют петлю</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Не установлено: %@ Claude Code принадлежит другому пользователю, а установка изменила бы это</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Не установлено: %@ Claude Code не удаётся прочитать, его ссылки образуют петлю</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Пока Pippet не может туда записывать, сеансы Claude Code не могут к нему обратиться. Pippet повторяет попытку каждые несколько секунд.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>никогда</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>Терминал сеанса не ответил</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Загрузка речевой модели…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>не удалось загрузить речевую модель на устройстве</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>речевая модель на устройстве загружалась слишком долго</translation>
    </message>
</context>
</TS>
