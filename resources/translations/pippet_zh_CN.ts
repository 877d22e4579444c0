<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>请在“系统设置 → 隐私与安全性 → 辅助功能”中允许 Pippet，然后重试</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>请在“系统设置 → 隐私与安全性”中允许使用麦克风</translation>
    </message>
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
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet 无法写入其数据文件夹 %@（%@）：在恢复之前，Claude Code 会话无法连接到它。它会每隔几秒重试一次。</translation>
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
</context>
</TS>
