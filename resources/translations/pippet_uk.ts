<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
        <translation>Символів: %lld</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Дозволено</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Поверх усіх вікон</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Анімація</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>Найкращий голос для мови відповіді</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Персонаж</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Перевірити оновлення</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Перевірка…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Двічі клацніть на емодзі, щоб відкрити його кільце; перетягніть, щоб перемістити, якщо положення не закріплено.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Розмова</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Темне</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Завантаження…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Отримати ключ</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Скло</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Привіт! Ось так я читатиму відповіді Claude.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Утримувати, щоб говорити</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Як часто</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Простій</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>У розмові мікрофон лишається ввімкненим: замовкніть — і фраза піде до Claude; відповідь читається вголос, заговоріть, щоб перебити. Натисніть на мікрофон у кільці, щоб почати; утримуйте, щоб сказати одну фразу.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Встановити</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Встановлено</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Клавіші</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Світле</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Як стікери в Telegram: емодзі відтворюється й завмирає на останньому кадрі. Наведіть вказівник, щоб відтворити знову.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>Живий текст під емодзі йде від розпізнавача на пристрої; текст, що надсилається, — від провайдера.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Закріпити положення</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Як у системі</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Мікрофон</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Модель</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Ніколи не засинати</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Нові сеанси та /clear отримують його одразу; відкриті сеанси — з наступним повідомленням.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Мікрофон не знайдено</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Не встановлено</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Часто</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Відкрити параметри</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Відкривати під час входу</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>Пауза в кінці фрази</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Дозволи</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Налаштування Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Встановлено останню версію Pippet</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet перезапуститься, щоб змінити мову.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Бавитися під час простою</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Відтворювати анімацію один раз</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Плагін</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Натисніть клавіші…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Натиснути, щоб почати або завершити розмову</translation>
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
        <translation>Рідко</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>Розпізнавання працює на цьому комп’ютері й нічого не коштує. Живий текст під емодзі завжди йде від нього.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Перевстановити</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Відновити типове</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Запустіть /pippet у сеансі Claude Code, щоб дати йому емодзі; /pippet off ховає його. Кожен сеанс має свій.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Надсилати клавішею Enter</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Сполучення клавіш</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Розмір</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>Іноді</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Розпізнавання мовлення</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Швидкість</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Системний (безкоштовно, на пристрої)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Мова системи</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Перевірити голос</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>Сполучення клавіш звертається до сеансу в активній програмі або до останнього використаного.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>Кнопка динаміка в кільці читає відповіді цього сеансу вголос. Блоки коду й посилання пропускаються.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Не вдалося оновити: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Оновлення</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Використовувати персонажа</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версія</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>Доступна версія %@</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Голос</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Віджет</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>Усього оброблено токенів</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Натисніть, щоб завершити розмову; утримуйте, щоб говорити</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>Вартість за цінами API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Утримуйте, щоб говорити; натисніть, щоб почати розмову</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Вхідні токени: %@ нових, %@ запис у кеш, %@ читання з кешу</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Слухаю…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Вихідні токени</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Читати відповіді вголос</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Розпізнаю…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Тривалість сеансу</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>Показати в %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Говорю…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Говоріть…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>ціна</translation>
    </message>
    <message>
        <source>received</source>
        <translation>отримано</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>надіслано</translation>
    </message>
    <message>
        <source>session</source>
        <translation>сеанс</translation>
    </message>
    <message>
        <source>total</source>
        <translation>усього</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>Потрібен сеанс X11 з розширенням XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Модель розпізнавання не встановлено: установіть пакет pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>Для мови %@ немає моделі розпізнавання на пристрої: виберіть хмарного провайдера в розділі «Розпізнавання мовлення» налаштувань Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>Розпізнавання на пристрої просте й розуміє лише англійську; хмарний провайдер розпізнає значно краще.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>Звуковий сервер не дає доступу до мікрофона: дозвольте його в налаштуваннях звуку вашої стільниці</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Введення в термінал</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>Для введення в термінал потрібен сеанс X11 з розширенням XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Встановлено, але settings.json Claude Code належить іншому користувачеві, тому Pippet його не змінював</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Не встановлено: settings.json Claude Code належить іншому користувачеві, а встановлення змінило б його</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>Мікрофон не був готовий до того, як ви відпустили: нічого не почуто</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet не може створити свою теку даних %@: на її місці є файл</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet не може записувати до своєї теки даних %@: %@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet не може записувати до своєї теки даних %@: диск заповнено</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet не може записувати до своєї теки даних %@: диск доступний лише для читання</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet не може записувати до своєї теки даних %@: дискову квоту вичерпано</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet не має дозволу записувати до своєї теки даних %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Ця збірка оновлюється з робочої копії вихідного коду</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ хв</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ с</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>Засинати через</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Тримати емоцію відповіді</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Встановлено, але %@ Claude Code належить іншому користувачеві, тому Pippet цього не змінював</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Встановлено, але %@ Claude Code не вдається прочитати: його посилання утворюють петлю</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Не встановлено: %@ Claude Code належить іншому користувачеві, а встановлення змінило б це</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Не встановлено: %@ Claude Code не вдається прочитати, його посилання утворюють петлю</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Доки Pippet не може туди записувати, сеанси Claude Code не можуть до нього звернутися. Pippet повторює спробу кожні кілька секунд.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>ніколи</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>Термінал сеансу не відповів</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Завантаження мовленнєвої моделі…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>не вдалося завантажити мовленнєву модель на пристрої</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>мовленнєва модель на пристрої завантажувалася надто довго</translation>
    </message>
</context>
</TS>
