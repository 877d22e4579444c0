<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>Sistem Ayarları → Gizlilik ve Güvenlik → Erişilebilirlik bölümünde Pippet&apos;e izin verip yeniden deneyin</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>Sistem Ayarları → Gizlilik ve Güvenlik bölümünde mikrofona izin verin</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Her zaman üstte</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code bulunamadı</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>Oturumun penceresi öne getirilemedi</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>Bu oturum için gizle</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Yükleniyor…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>Konumu kilitle</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>Mikrofon girişi yok</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>Ses çıkışı yok: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>Sistem sesi yok: speech-dispatcher kullanılamıyor.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet veri klasörüne yazamıyor: %@ (%@). Yazabilene kadar Claude Code oturumları ona ulaşamaz. Birkaç saniyede bir yeniden dener.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Pippet&apos;ten çık</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>Tanıma başarısız: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Bir Claude Code oturumunda /pippet çalıştırın</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ayarlar…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>Ses çıkışı başarısız: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>Sistem sesi metni okuyamadı.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>Sistem sesi bitmedi: hiç ses çıkmadı.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>Sistem sesi durdu: speech-dispatcher kapandı.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>Sesin ses verisi okunamadı.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>%@ sürümüne güncelle…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>Karakteri kullan</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>Ses başarısız: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>sa</translation>
    </message>
    <message>
        <source>min</source>
        <translation>dk</translation>
    </message>
</context>
</TS>
