<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Always on Top</source>
        <translation>دائمًا في المقدمة</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>لم يُعثر على Claude Code</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>تعذّر إظهار نافذة الجلسة في المقدمة</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>إخفاء لهذه الجلسة</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>جارٍ التثبيت…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>قفل الموضع</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>لا يوجد إدخال من الميكروفون</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>لا يوجد إخراج صوت: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>لا يوجد صوت للنظام: speech-dispatcher غير متاح.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>إنهاء Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>فشل التعرّف: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>شغّل ⁦/pippet⁩ في جلسة Claude Code</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>الإعدادات…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>فشل إخراج الصوت: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>تعذّر على صوت النظام قراءة النص.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>لم يكتمل صوت النظام: لم يصدر أي صوت.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>توقف صوت النظام: أُغلق speech-dispatcher.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>تعذّرت قراءة ملف الصوت.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>التحديث إلى %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>استخدام الشخصية</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>فشل الصوت: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>س</translation>
    </message>
    <message>
        <source>min</source>
        <translation>د</translation>
    </message>
    <message>
        <source>%@ API key</source>
        <translation>مفتاح API لـ %@</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld حرفًا</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld نقطة</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>مسموح</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>دائمًا في المقدمة</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>الحركة</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>أفضل صوت للغة الرد</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>الشخصية</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>البحث عن تحديثات</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>جارٍ التحقق…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>انقر نقرًا مزدوجًا على الرمز التعبيري لفتح حلقته، واسحبه لنقله ما لم يكن موضعه مقفلًا.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>المحادثة</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>داكن</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>جارٍ التنزيل…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>الحصول على مفتاح</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>الزجاج</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>مرحبًا! هكذا سأقرأ ردود Claude.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>اضغط مطولًا للتحدث</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>عدد المرات</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>الخمول</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>في المحادثة يظل الميكروفون مفتوحًا: توقف عن الكلام فتُرسل العبارة إلى Claude، ويُقرأ الرد بصوت عالٍ، وتحدّث فوقه لمقاطعته. انقر الميكروفون في الحلقة للبدء، واضغط عليه مطولًا لقول عبارة واحدة.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>تثبيت</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>مثبّت</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>المفاتيح</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>فاتح</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>مثل ملصقات Telegram: يعمل الرمز التعبيري ثم يتوقف عند آخر إطار. مرّر المؤشر فوقه لتشغيله مجددًا.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>يأتي النص المباشر أسفل الرمز التعبيري من أداة التعرّف على الجهاز، أما النص المُرسَل فيأتي من المزوّد.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>قفل الموضع</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>مطابقة النظام</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>الميكروفون</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>النموذج</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>عدم النوم أبدًا</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>تحصل عليه الجلسات الجديدة و⁦/clear⁩ فورًا، والجلسات المفتوحة مع الرسالة التالية.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>لم يُعثر على ميكروفون</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>غير مثبّت</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>كثيرًا</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>فتح الإعدادات</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>الفتح عند تسجيل الدخول</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>التوقف الذي ينهي العبارة</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>الأذونات</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>إعدادات Pippet</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>⁦Pippet⁩ محدَّث</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>يُعاد تشغيل Pippet لتغيير اللغة.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>اللعب عند الخمول</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>تشغيل كل حركة مرة واحدة</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>المكوّن الإضافي</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>اضغط المفاتيح…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>اضغط لبدء محادثة أو إنهائها</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>المُوجِّه</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>المزوّد</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>نادرًا</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>يعمل التعرّف على هذا الحاسوب دون أي تكلفة. ويأتي النص المباشر أسفل الرمز التعبيري منه دائمًا.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>إعادة التثبيت</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>استعادة الافتراضي</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>شغّل ⁦/pippet⁩ في جلسة Claude Code لتمنحها رمزًا تعبيريًا، و⁦/pippet off⁩ يخفيه. لكل جلسة رمزها الخاص.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>الإرسال بمفتاح الإدخال</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>الاختصار</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>أحيانًا</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>التعرّف على الكلام</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>السرعة</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>النظام (مجاني، على الجهاز)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>لغة النظام</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>اختبار الصوت</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>يتحدث الاختصار إلى الجلسة في التطبيق الأمامي، أو إلى آخر جلسة استخدمتها.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>يقرأ زر مكبّر الصوت في الحلقة ردود تلك الجلسة بصوت عالٍ، مع تخطي كتل التعليمات البرمجية والروابط.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>فشل التحديث: ⁨%@⁩</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>التحديثات</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>استخدام الشخصية</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>الإصدار</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>الإصدار %@ متاح</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>الصوت</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>الأداة</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>إجمالي الرموز المعالَجة</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>انقر لإنهاء المحادثة، واضغط مطولًا للتحدث</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>التكلفة بأسعار API</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>اضغط مطولًا للتحدث، وانقر لبدء محادثة</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>رموز الإدخال: %@ جديدة، %@ كتابة في الذاكرة المؤقتة، %@ قراءة منها</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>يستمع…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>رموز الإخراج</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>قراءة الردود بصوت عالٍ</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>جارٍ التعرّف…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>مدة الجلسة</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>إظهار في %@</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>يتحدث…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>تحدّث…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>التكلفة</translation>
    </message>
    <message>
        <source>received</source>
        <translation>المُستلَم</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>المُرسَل</translation>
    </message>
    <message>
        <source>session</source>
        <translation>الجلسة</translation>
    </message>
    <message>
        <source>total</source>
        <translation>الإجمالي</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>يتطلب جلسة X11 مع امتداد XTEST</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>لا يوجد نموذج تعرّف مثبّت: ثبّت الحزمة pocketsphinx-en-us</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>لا يملك التعرّف على الجهاز نموذجًا للغة %@: اختر مزوّدًا سحابيًا ضمن «التعرّف على الكلام» في إعدادات Pippet</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>التعرّف على الجهاز بسيط ولا يعرف سوى الإنجليزية؛ والمزوّد السحابي يتعرّف بشكل أفضل بكثير.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>خادم الصوت يرفض الميكروفون: اسمح به من إعدادات الصوت في سطح المكتب</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>الكتابة في الطرفية</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>تتطلب الكتابة في الطرفية جلسة X11 مع امتداد XTEST</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>مثبّت، لكن ملف settings.json الخاص بـ Claude Code يخص مستخدمًا آخر، لذا تركه Pippet دون تغيير</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>غير مثبّت، لأن ملف settings.json الخاص بـ Claude Code يخص مستخدمًا آخر والتثبيت سيغيّره</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>لم يكن الميكروفون جاهزًا قبل أن تُفلت المفتاح: لم يُسمع شيء</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>لا يستطيع Pippet إنشاء مجلد بياناته ⁦%@⁩: يوجد ملف في مكانه</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>لا يستطيع Pippet الكتابة في مجلد بياناته ⁦%@⁩: ⁨%@⁩</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>لا يستطيع Pippet الكتابة في مجلد بياناته ⁦%@⁩: القرص ممتلئ</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>لا يستطيع Pippet الكتابة في مجلد بياناته ⁦%@⁩: القرص للقراءة فقط</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>لا يستطيع Pippet الكتابة في مجلد بياناته ⁦%@⁩: نفدت حصتك من مساحة القرص</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>لا يُسمح لـ Pippet بالكتابة في مجلد بياناته ⁦%@⁩</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>يُحدَّث هذا الإصدار من نسخته المصدرية</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ د</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ ث</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>النوم بعد</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>إبقاء عاطفة الرد لمدة</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>مثبّت، لكن %@ الخاص بـ Claude Code يخص مستخدمًا آخر، لذا تركه Pippet دون تغيير</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>مثبّت، لكن تعذّرت قراءة %@ الخاص بـ Claude Code: روابطه تدور في حلقة</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>غير مثبّت، لأن %@ الخاص بـ Claude Code يخص مستخدمًا آخر والتثبيت سيغيّره</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>غير مثبّت، لأنه تعذّرت قراءة %@ الخاص بـ Claude Code: روابطه تدور في حلقة</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>⁨%@⁩. لن تتمكن جلسات Claude Code من الوصول إلى Pippet حتى يتمكن من الكتابة هناك. سيحاول مجددًا كل بضع ثوانٍ.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>أبدًا</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>لم تستجب طرفية الجلسة</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>جارٍ تحميل نموذج الكلام…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>تعذّر تحميل نموذج الكلام على الجهاز</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>استغرق تحميل نموذج الكلام على الجهاز وقتًا طويلًا جدًا</translation>
    </message>
</context>
</TS>
