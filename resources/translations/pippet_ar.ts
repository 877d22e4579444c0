<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>اسمح لـ Pippet في إعدادات النظام ← الخصوصية والأمن ← تسهيلات الاستخدام، ثم حاول مجددًا</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>اسمح باستخدام الميكروفون في إعدادات النظام ← الخصوصية والأمن</translation>
    </message>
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
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>لا يستطيع Pippet الكتابة في مجلد بياناته %@ (%@): لن تتمكن جلسات Claude Code من الوصول إليه حتى يتمكن من ذلك. سيحاول مجددًا كل بضع ثوانٍ.</translation>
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
        <translation>شغّل ‎/pippet في جلسة Claude Code</translation>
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
        <translation>تعذّرت قراءة صوت الصوت المُركّب.</translation>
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
</context>
</TS>
