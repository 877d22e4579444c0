<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
    <message>
        <source>%@ API key</source>
        <translation>%@ の API キー</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld 文字</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>許可済み</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>常に手前に表示</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>アニメーション</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>返信の言語に最適な音声</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>キャラクター</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>確認中…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>絵文字をダブルクリックするとリングが開きます。位置を固定していなければ、ドラッグで移動できます。</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>会話</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>ダウンロード中…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>キーを取得</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>ガラス</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>こんにちは！Claude の返信はこんなふうに読み上げます。</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>押している間話す</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>頻度</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>アイドル</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>会話中はマイクがオンのままです。話し終えるとフレーズが Claude に送られ、返信が読み上げられます。話しかけると中断できます。リングのマイクをクリックして開始し、長押しすると1フレーズだけ話せます。</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>インストール済み</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>Telegram のスタンプのように、絵文字は再生後に最後のフレームで止まります。ポインタを重ねると再生し直します。</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>絵文字の下のライブテキストはデバイス上の認識から、送信されるテキストはプロバイダから届きます。</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>位置を固定</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>システムに合わせる</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>マイク</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>眠らない</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>新しいセッションと /clear にはすぐに反映され、開いているセッションには次のメッセージから反映されます。</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>マイクが見つかりません</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>未インストール</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>よく</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>設定を開く</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>ログイン時に開く</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>フレーズを終える間</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>アクセス許可</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Pippet の設定</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet は最新です</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>言語を切り替えるため Pippet が再起動します。</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>アイドル中に遊ぶ</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>アニメーションを1回だけ再生</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>プラグイン</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>キーを押してください…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>押して会話を開始・終了</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>プロンプト</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>プロバイダ</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>まれに</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>認識はこのコンピュータ上で行われ、費用はかかりません。絵文字の下のライブテキストは常にここから表示されます。</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>再インストール</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Claude Code のセッションで /pippet を実行すると絵文字が付きます。/pippet off で非表示になります。セッションごとに1つずつ付きます。</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Return で送信</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>ショートカット</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>ときどき</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>音声認識</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>システム（無料、デバイス上）</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>システムの言語</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>音声をテスト</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>ショートカットは最前面のアプリのセッション、または最後に使ったセッションに話しかけます。</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>リングのスピーカーボタンで、そのセッションの返信を読み上げます。コードブロックとリンクは読み飛ばします。</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>アップデートに失敗しました: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>キャラクターを使う</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>バージョン %@ が利用可能です</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>音声</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>ウィジェット</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>処理した全トークン</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>クリックで会話を終了、長押しで話す</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>API 料金での費用</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>長押しで話す、クリックで会話を開始</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>入力トークン: 新規 %@、キャッシュ書き込み %@、キャッシュ読み取り %@</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>聞いています…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>出力トークン</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>返信を読み上げる</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>認識中…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>セッションの長さ</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>%@ で表示</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>読み上げ中…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>話してください…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>費用</translation>
    </message>
    <message>
        <source>received</source>
        <translation>受信</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>session</source>
        <translation>セッション</translation>
    </message>
    <message>
        <source>total</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>XTEST 拡張を備えた X11 セッションが必要です</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>認識モデルがインストールされていません：pocketsphinx-en-us パッケージをインストールしてください</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>デバイス上の認識には %@ のモデルがありません。Pippet の設定の「音声認識」でクラウドのプロバイダを選んでください</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>デバイス上の認識は簡易的で、英語にしか対応していません。クラウドのプロバイダのほうがはるかに正確に認識します。</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>サウンドサーバーがマイクを拒否しています。デスクトップのサウンド設定で許可してください</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>ターミナルへの入力</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>ターミナルへの入力には XTEST 拡張を備えた X11 セッションが必要です</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>インストール済みですが、Claude Code の settings.json は別のユーザーのものなので、Pippet は変更していません</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Claude Code の settings.json は別のユーザーのもので、インストールすると変更されてしまうため、未インストールのままです</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>離す前にマイクの準備ができていませんでした: 何も聞き取れませんでした</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet がデータフォルダ %@ を作成できません。同じ場所にファイルがあります</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet がデータフォルダ %@ に書き込めません（%@）</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet がデータフォルダ %@ に書き込めません。ディスクがいっぱいです</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet がデータフォルダ %@ に書き込めません。ディスクが読み取り専用です</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet がデータフォルダ %@ に書き込めません。ディスククォータの上限に達しています</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet にはデータフォルダ %@ への書き込み権限がありません</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>このビルドはチェックアウトから更新されます</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ 分</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ 秒</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>眠るまでの時間</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>返信の感情を保つ時間</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>インストール済みですが、Claude Code の %@ は別のユーザーのものなので、Pippet は変更していません</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>インストール済みですが、Claude Code の %@ を読み取れません: リンクが循環しています</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Claude Code の %@ は別のユーザーのもので、インストールすると変更されてしまうため、未インストールのままです</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Claude Code の %@ を読み取れないため、未インストールのままです: リンクが循環しています</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@。書き込めるようになるまで、Claude Code のセッションは Pippet に接続できません。数秒ごとに再試行します。</translation>
    </message>
    <message>
        <source>never</source>
        <translation>しない</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>セッションのターミナルが応答しませんでした</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>音声モデルを読み込み中…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>デバイス上の音声モデルを読み込めませんでした</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>デバイス上の音声モデルの読み込みに時間がかかりすぎました</translation>
    </message>
</context>
</TS>
