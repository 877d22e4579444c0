<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
    <message>
        <source>%@ API key</source>
        <translation>%@ API anahtarı</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld karakter</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>İzin verildi</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Her zaman üstte</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animasyon</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>Yanıtın dili için en iyi ses</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Karakter</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Güncellemeleri denetle</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Denetleniyor…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>Halkasını açmak için emojiye çift tıklayın; konum kilitli değilse taşımak için sürükleyin.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Sohbet</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Koyu</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>İndiriliyor…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>Anahtar al</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Cam</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>Merhaba! Claude&apos;un yanıtlarını böyle okuyacağım.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>Konuşmak için basılı tut</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>Ne sıklıkla</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Boşta</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>Sohbette mikrofon açık kalır: konuşmayı bırakınca ifade Claude&apos;a gider; yanıt sesli okunur, araya girmek için konuşun. Başlatmak için halkadaki mikrofona tıklayın; tek bir ifade söylemek için basılı tutun.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Yükle</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Yüklü</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tuşlar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Açık</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Telegram çıkartmaları gibi: emoji oynar ve son karesinde durur. Yeniden oynatmak için üzerine gelin.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>Emojinin altındaki canlı metin cihazdaki tanıyıcıdan, gönderilen metin ise sağlayıcıdan gelir.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>Konumu kilitle</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>Sistemle aynı</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>Hiç uyuma</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>Yeni oturumlar ve /clear bunu hemen alır; açık oturumlar bir sonraki mesajla alır.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Mikrofon bulunamadı</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Yüklü değil</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>Sık sık</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ayarları aç</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Oturum açılınca başlat</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>İfadeyi bitiren duraklama</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>İzinler</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Pippet Ayarları</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet güncel</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Dili değiştirmek için Pippet yeniden başlar.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>Boştayken oyna</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>Her animasyonu bir kez oynat</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Eklenti</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Tuşlara basın…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>Sohbeti başlatmak ya da bitirmek için bas</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>İstem</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>Sağlayıcı</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>Nadiren</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>Tanıma bu bilgisayarda çalışır ve ücretsizdir. Emojinin altındaki canlı metin her zaman buradan gelir.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Yeniden yükle</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Varsayılana döndür</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Bir Claude Code oturumuna emoji vermek için /pippet çalıştırın; /pippet off onu gizler. Her oturumun kendi emojisi olur.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Return ile gönder</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Kısayol</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Boyut</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>Bazen</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>Konuşma Tanıma</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Hız</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>Sistem (ücretsiz, cihazda)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Sistem dili</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>Sesi dene</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>Kısayol, öndeki uygulamadaki oturumla ya da en son kullandığınızla konuşur.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>Halkadaki hoparlör düğmesi o oturumun yanıtlarını sesli okur. Kod blokları ve bağlantılar atlanır.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Güncelle</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>Güncelleme başarısız: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Güncellemeler</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>Karakteri kullan</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Sürüm</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>%@ sürümü kullanılabilir</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Ses</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>İşlenen tüm token&apos;lar</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>Konuşmayı bitirmek için tıklayın, konuşmak için basılı tutun</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>API fiyatlarıyla maliyet</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>Konuşmak için basılı tutun, sohbet başlatmak için tıklayın</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>Girdi token&apos;ları: %@ yeni, %@ önbelleğe yazılan, %@ önbellekten okunan</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Dinleniyor…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>Çıktı token&apos;ları</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>Yanıtları sesli oku</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>Tanınıyor…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>Oturum süresi</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>%@ içinde göster</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>Konuşuyor…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>Konuşun…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>maliyet</translation>
    </message>
    <message>
        <source>received</source>
        <translation>alınan</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>gönderilen</translation>
    </message>
    <message>
        <source>session</source>
        <translation>oturum</translation>
    </message>
    <message>
        <source>total</source>
        <translation>toplam</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>XTEST uzantılı bir X11 oturumu gerekir</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>Yüklü tanıma modeli yok: pocketsphinx-en-us paketini yükleyin</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>Cihazdaki tanımanın %@ için modeli yok: Pippet ayarlarında Konuşma Tanıma altından bir bulut sağlayıcı seçin</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>Cihazdaki tanıma basittir ve yalnızca İngilizce bilir; bir bulut sağlayıcı çok daha iyi tanır.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>Ses sunucusu mikrofonu reddediyor: masaüstünüzün ses ayarlarından izin verin</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>Terminale yazma</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>Terminale yazmak için XTEST uzantılı bir X11 oturumu gerekir</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>Yüklendi, ancak Claude Code&apos;un settings.json dosyası başka bir kullanıcıya ait olduğundan Pippet onu değiştirmedi</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Yüklü değil, çünkü Claude Code&apos;un settings.json dosyası başka bir kullanıcıya ait ve yükleme onu değiştirirdi</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>Siz bırakmadan önce mikrofon hazır değildi: hiçbir şey duyulmadı</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet veri klasörünü oluşturamıyor: %@. Yerinde bir dosya var</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet veri klasörüne yazamıyor: %@ (%@)</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet veri klasörüne yazamıyor: %@. Disk dolu</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet veri klasörüne yazamıyor: %@. Disk salt okunur</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet veri klasörüne yazamıyor: %@. Disk kotanız doldu</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet’in veri klasörüne yazma izni yok: %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>Bu sürüm, kaynak kodu kopyasından güncellenir</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ dk</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ sn</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>Uykuya dalma süresi</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>Yanıtın duygusunu koruma süresi</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>Yüklendi, ancak Claude Code&apos;un %@ öğesi başka bir kullanıcıya ait olduğundan Pippet onu değiştirmedi</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Yüklendi, ancak Claude Code&apos;un %@ öğesi okunamıyor: bağlantıları bir döngü oluşturuyor</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Yüklü değil, çünkü Claude Code&apos;un %@ öğesi başka bir kullanıcıya ait ve yükleme onu değiştirirdi</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Yüklü değil, çünkü Claude Code&apos;un %@ öğesi okunamıyor: bağlantıları bir döngü oluşturuyor</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Pippet oraya yazabilene kadar Claude Code oturumları ona ulaşamaz. Birkaç saniyede bir yeniden dener.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>asla</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>Oturumun terminali yanıt vermedi</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>Konuşma modeli yükleniyor…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>cihazdaki konuşma modeli yüklenemedi</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>cihazdaki konuşma modelinin yüklenmesi çok uzun sürdü</translation>
    </message>
</context>
</TS>
