<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name>Pippet</name>
    <message>
        <source>Allow Pippet in System Settings → Privacy &amp; Security → Accessibility, then try again</source>
        <translation>시스템 설정 → 개인정보 보호 및 보안 → 손쉬운 사용에서 Pippet을 허용한 후 다시 시도하세요</translation>
    </message>
    <message>
        <source>Allow the microphone in System Settings → Privacy &amp; Security</source>
        <translation>시스템 설정 → 개인정보 보호 및 보안에서 마이크를 허용하세요</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>항상 위에 표시</translation>
    </message>
    <message>
        <source>Claude Code not found</source>
        <translation>Claude Code를 찾을 수 없음</translation>
    </message>
    <message>
        <source>Couldn&apos;t bring the session&apos;s window forward</source>
        <translation>세션 창을 앞으로 가져올 수 없음</translation>
    </message>
    <message>
        <source>Hide for This Session</source>
        <translation>이 세션에서 숨기기</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>설치 중…</translation>
    </message>
    <message>
        <source>Lock Position</source>
        <translation>위치 고정</translation>
    </message>
    <message>
        <source>No microphone input</source>
        <translation>마이크 입력 없음</translation>
    </message>
    <message>
        <source>No sound output: %@.</source>
        <translation>소리 출력 없음: %@.</translation>
    </message>
    <message>
        <source>No system voice: speech-dispatcher is not available.</source>
        <translation>시스템 음성 없음: speech-dispatcher를 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@ (%@): Claude Code sessions cannot reach it until it can. It tries again every few seconds.</source>
        <translation>Pippet이 데이터 폴더 %@에 쓸 수 없습니다(%@). 쓸 수 있을 때까지 Claude Code 세션이 Pippet에 연결할 수 없습니다. 몇 초마다 다시 시도합니다.</translation>
    </message>
    <message>
        <source>Quit Pippet</source>
        <translation>Pippet 종료</translation>
    </message>
    <message>
        <source>Recognition failed: </source>
        <translation>인식 실패: </translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session</source>
        <translation>Claude Code 세션에서 /pippet을 실행하세요</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>설정…</translation>
    </message>
    <message>
        <source>Sound output failed: %@.</source>
        <translation>소리 출력 실패: %@.</translation>
    </message>
    <message>
        <source>The system voice could not read the text.</source>
        <translation>시스템 음성이 텍스트를 읽지 못했습니다.</translation>
    </message>
    <message>
        <source>The system voice did not finish: no sound came out.</source>
        <translation>시스템 음성이 끝나지 않았습니다: 소리가 나오지 않았습니다.</translation>
    </message>
    <message>
        <source>The system voice stopped: speech-dispatcher quit.</source>
        <translation>시스템 음성이 멈췄습니다: speech-dispatcher가 종료되었습니다.</translation>
    </message>
    <message>
        <source>The voice&apos;s audio could not be read.</source>
        <translation>음성의 오디오를 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>Update to %@…</source>
        <translation>%@(으)로 업데이트…</translation>
    </message>
    <message>
        <source>Use Character</source>
        <translation>캐릭터 사용</translation>
    </message>
    <message>
        <source>Voice failed: </source>
        <translation>음성 오류: </translation>
    </message>
    <message>
        <source>h</source>
        <translation>시간</translation>
    </message>
    <message>
        <source>min</source>
        <translation>분</translation>
    </message>
</context>
</TS>
