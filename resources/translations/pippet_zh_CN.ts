<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Always on Top</source>
        <translation>始终置顶</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>未找到 Claude Code</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>无法将会话窗口移到前面</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>在此会话中隐藏</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>正在安装…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>锁定位置</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>没有麦克风输入</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>没有声音输出：%@。</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>没有系统语音：speech-dispatcher 不可用。</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>退出 Pippet</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>识别失败：</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>在 Claude Code 会话中运行 /pippet</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>设置…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>声音输出失败：%@。</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>系统语音无法朗读该文本。</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>系统语音未完成：没有发出声音。</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>系统语音已停止：speech-dispatcher 已退出。</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>无法读取语音的音频。</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>更新到 %@…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>使用角色</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>语音失败：</translation>
    </message>
    <message>
        <source>h</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>%@ API key</source>
        <translation>%@ API 密钥</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld 个字符</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>已允许</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>始终置顶</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>动画</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>适合回复语言的最佳语音</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>正在检查…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>双击表情符号可打开它的圆环；未锁定位置时可拖动它来移动。</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>对话</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>正在下载…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>获取密钥</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>玻璃</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>你好！我会这样朗读 Claude 的回复。</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>按住说话</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>对话中麦克风保持开启：停止说话后，这句话会发送给 Claude；回复会被朗读，开口说话即可打断。点按圆环中的麦克风开始；按住它可只说一句话。</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>已安装</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>就像 Telegram 里的贴纸：表情符号播放后停在最后一帧。将指针悬停在上面可再次播放。</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>表情符号下方的实时文本来自设备端识别器；发送的文本来自提供商。</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>锁定位置</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>从不入睡</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>新会话和 /clear 会立即使用；已打开的会话将在下一条消息时生效。</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>未找到麦克风</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>未安装</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>经常</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>打开设置</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>登录时打开</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>结束一句话的停顿</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Pippet 设置</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet 已是最新版本</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>Pippet 将重新启动以切换语言。</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>空闲时玩耍</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>每个动画只播放一次</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>插件</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>请按键…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>按一下开始或结束对话</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示词</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>提供商</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>偶尔</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>识别在这台电脑上运行，不产生任何费用。表情符号下方的实时文本始终来自它。</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>重新安装</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>在 Claude Code 会话中运行 /pippet 即可为它添加表情符号；/pippet off 可将其隐藏。每个会话都有自己的表情符号。</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>按回车发送</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>有时</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>语音识别</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>语速</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>系统（免费，设备端）</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>系统语言</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>试听语音</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>快捷键会对最前面应用中的会话说话，或对你上次使用的会话说话。</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>圆环中的扬声器按钮会朗读该会话的回复。代码块和链接会被跳过。</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>更新失败：%@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>使用角色</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>%@ 版本已可用</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>语音</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>小组件</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>已处理的全部 token</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>点按结束对话；按住说话</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>按 API 价格计算的费用</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>按住说话；点按开始对话</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>输入 token：%@ 新增，%@ 缓存写入，%@ 缓存读取</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>正在聆听…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>输出 token</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>朗读回复</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>正在识别…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>会话时长</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>在 %@ 中显示</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>正在朗读…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>请说话…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>费用</translation>
    </message>
    <message>
        <source>received</source>
        <translation>已接收</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>已发送</translation>
    </message>
    <message>
        <source>session</source>
        <translation>会话</translation>
    </message>
    <message>
        <source>total</source>
        <translation>总计</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>需要带有 XTEST 扩展的 X11 会话</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>未安装识别模型：请安装 pocketsphinx-en-us 软件包</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>设备端识别没有 %@ 的模型：请在 Pippet 设置的“语音识别”中选择云端提供商</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>设备端识别较为基础，只支持英语；云端提供商的识别效果要好得多。</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>声音服务器拒绝了麦克风：请在桌面的声音设置中允许使用</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>在终端中输入</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>在终端中输入需要带有 XTEST 扩展的 X11 会话</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>已安装，但 Claude Code 的 settings.json 属于其他用户，因此 Pippet 未作更改</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>未安装，因为 Claude Code 的 settings.json 属于其他用户，安装会更改该文件</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>松开前麦克风尚未就绪：什么也没听到</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet 无法创建其数据文件夹 %@：该位置已有一个文件</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet 无法写入其数据文件夹 %@：%@</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet 无法写入其数据文件夹 %@：磁盘已满</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet 无法写入其数据文件夹 %@：磁盘为只读</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet 无法写入其数据文件夹 %@：磁盘配额已用完</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet 没有权限写入其数据文件夹 %@</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>此版本通过其源代码检出进行更新</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ 分钟</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@ 秒</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>入睡等待时间</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>回复情绪保持时长</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>已安装，但 Claude Code 的 %@ 属于其他用户，因此 Pippet 未作更改</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>已安装，但无法读取 Claude Code 的 %@：其链接形成了循环</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>未安装，因为 Claude Code 的 %@ 属于其他用户，安装会更改它</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>未安装，因为无法读取 Claude Code 的 %@：其链接形成了循环</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@。在 Pippet 能够写入之前，Claude Code 会话无法连接到它。它会每隔几秒重试一次。</translation>
    </message>
    <message>
        <source>never</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>会话的终端没有响应</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>正在加载语音模型…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>无法加载设备端语音模型</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>设备端语音模型加载时间过长</translation>
    </message>
</context>
</TS>
