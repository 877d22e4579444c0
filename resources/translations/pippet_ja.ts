<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>「システム設定 → プライバシーとセキュリティ → アクセシビリティ」で Pippet を許可してから、もう一度お試しください</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>「システム設定 → プライバシーとセキュリティ」でマイクを許可してください</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>常に手前に表示</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code が見つかりません</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>セッションのウインドウを前面に表示できませんでした</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>このセッションでは非表示</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>インストール中…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>位置を固定</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>マイク入力がありません</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>音声出力がありません: %@。</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>システム音声がありません: speech-dispatcher を利用できません。</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet がデータフォルダ %@ に書き込めません（%@）。書き込めるようになるまで、Claude Code のセッションは Pippet に接続できません。数秒ごとに再試行します。</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Pippet を終了</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>認識に失敗しました: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Claude Code のセッションで /pippet を実行してください</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>音声出力に失敗しました: %@。</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>システム音声がテキストを読み上げられませんでした。</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>システム音声が終わりませんでした: 音が出ていません。</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>システム音声が停止しました: speech-dispatcher が終了しました。</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>音声のオーディオを読み込めませんでした。</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>%@ にアップデート…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>キャラクターを使う</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>音声エラー: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分</translation>
    </message>
</context>
</TS>
