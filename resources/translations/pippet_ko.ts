<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name>Pippet</name>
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
    <message>
        <source>%@ API key</source>
        <translation>%@ API 키</translation>
    </message>
    <message>
        <source>%@ — %@</source>
        <translation>%@ — %@</translation>
    </message>
    <message>
        <source>%lld characters</source>
        <translation>%lld자</translation>
    </message>
    <message>
        <source>%lld pt</source>
        <translation>%lld pt</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>허용됨</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>항상 위에 표시</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>애니메이션</translation>
    </message>
    <message>
        <source>Best voice for the reply&apos;s language</source>
        <translation>답변 언어에 가장 알맞은 음성</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>캐릭터</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>확인 중…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Double-click the emoji to open its ring; drag it to move it unless the position is locked.</source>
        <translation>이모지를 두 번 클릭하면 링이 열립니다. 위치가 고정되어 있지 않으면 드래그해서 옮길 수 있습니다.</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>대화</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>어둡게</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>다운로드 중…</translation>
    </message>
    <message>
        <source>Get a key</source>
        <translation>키 받기</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>유리</translation>
    </message>
    <message>
        <source>Hi! This is how I will read Claude&apos;s replies.</source>
        <translation>안녕하세요! Claude의 답변을 이렇게 읽어 드릴게요.</translation>
    </message>
    <message>
        <source>Hold to talk</source>
        <translation>누르고 있는 동안 말하기</translation>
    </message>
    <message>
        <source>How often</source>
        <translation>빈도</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>대기</translation>
    </message>
    <message>
        <source>In a conversation the microphone stays on: stop talking and the phrase goes to Claude; the reply is read aloud; talk over it to interrupt. Click the microphone in the ring to start; hold it to say one phrase.</source>
        <translation>대화 중에는 마이크가 계속 켜져 있습니다. 말을 멈추면 문장이 Claude에게 전송되고 답변을 소리 내어 읽습니다. 말을 걸면 중단됩니다. 링의 마이크를 클릭해 시작하고, 길게 누르면 한 문장만 말할 수 있습니다.</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>설치</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>설치됨</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>키</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>밝게</translation>
    </message>
    <message>
        <source>Like stickers in Telegram: the emoji plays and stops on its last frame. Hover to play it again.</source>
        <translation>텔레그램 스티커처럼 이모지가 재생된 뒤 마지막 프레임에서 멈춥니다. 포인터를 올리면 다시 재생됩니다.</translation>
    </message>
    <message>
        <source>Live text under the emoji comes from the on-device recognizer; the text that is sent comes from the provider.</source>
        <translation>이모지 아래의 실시간 텍스트는 기기 내 인식기에서, 전송되는 텍스트는 제공자에게서 나옵니다.</translation>
    </message>
    <message>
        <source>Lock position</source>
        <translation>위치 고정</translation>
    </message>
    <message>
        <source>Match System</source>
        <translation>시스템과 동일</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>마이크</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>모델</translation>
    </message>
    <message>
        <source>Never fall asleep</source>
        <translation>잠들지 않음</translation>
    </message>
    <message>
        <source>New sessions and /clear get it at once; open sessions pick it up with the next message.</source>
        <translation>새 세션과 /clear에는 바로 적용되고, 열린 세션에는 다음 메시지부터 적용됩니다.</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>마이크를 찾을 수 없음</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>설치 안 됨</translation>
    </message>
    <message>
        <source>Often</source>
        <translation>자주</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>설정 열기</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>로그인 시 열기</translation>
    </message>
    <message>
        <source>Pause that ends a phrase</source>
        <translation>문장을 끝내는 멈춤</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>권한</translation>
    </message>
    <message>
        <source>Pippet Settings</source>
        <translation>Pippet 설정</translation>
    </message>
    <message>
        <source>Pippet is up to date</source>
        <translation>Pippet이 최신 버전입니다</translation>
    </message>
    <message>
        <source>Pippet restarts to switch the language.</source>
        <translation>언어를 바꾸려면 Pippet이 다시 시작됩니다.</translation>
    </message>
    <message>
        <source>Play around when idle</source>
        <translation>대기 중에 놀기</translation>
    </message>
    <message>
        <source>Play each animation once</source>
        <translation>애니메이션을 한 번만 재생</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>플러그인</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>키를 누르세요…</translation>
    </message>
    <message>
        <source>Press to start or end a conversation</source>
        <translation>눌러서 대화 시작 또는 종료</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>프롬프트</translation>
    </message>
    <message>
        <source>Provider</source>
        <translation>제공자</translation>
    </message>
    <message>
        <source>Rarely</source>
        <translation>드물게</translation>
    </message>
    <message>
        <source>Recognition runs on this computer and costs nothing. Live text under the emoji always comes from it.</source>
        <translation>인식은 이 컴퓨터에서 실행되며 비용이 들지 않습니다. 이모지 아래의 실시간 텍스트는 항상 여기서 나옵니다.</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>다시 설치</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets its own.</source>
        <translation>Claude Code 세션에서 /pippet을 실행하면 이모지가 생기고, /pippet off로 숨길 수 있습니다. 세션마다 따로 생깁니다.</translation>
    </message>
    <message>
        <source>Send with Return</source>
        <translation>Return으로 보내기</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>단축키</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>크기</translation>
    </message>
    <message>
        <source>Sometimes</source>
        <translation>가끔</translation>
    </message>
    <message>
        <source>Speech Recognition</source>
        <translation>음성 인식</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>속도</translation>
    </message>
    <message>
        <source>System (free, on-device)</source>
        <translation>시스템(무료, 기기 내)</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>시스템 언어</translation>
    </message>
    <message>
        <source>Test Voice</source>
        <translation>음성 테스트</translation>
    </message>
    <message>
        <source>The shortcut talks to the session in the frontmost app, or to the one you used last.</source>
        <translation>단축키는 맨 앞 앱의 세션이나 마지막으로 사용한 세션에 말합니다.</translation>
    </message>
    <message>
        <source>The speaker button in the ring reads that session&apos;s replies aloud. Code blocks and links are skipped.</source>
        <translation>링의 스피커 버튼을 누르면 그 세션의 답변을 소리 내어 읽습니다. 코드 블록과 링크는 건너뜁니다.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Update failed: %@</source>
        <translation>업데이트 실패: %@</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Use character</source>
        <translation>캐릭터 사용</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>버전</translation>
    </message>
    <message>
        <source>Version %@ is available</source>
        <translation>버전 %@ 사용 가능</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>음성</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>위젯</translation>
    </message>
    <message>
        <source>All tokens processed</source>
        <translation>처리된 전체 토큰</translation>
    </message>
    <message>
        <source>Click to end the conversation; hold to talk</source>
        <translation>클릭하면 대화 종료, 길게 누르면 말하기</translation>
    </message>
    <message>
        <source>Cost at API prices</source>
        <translation>API 가격 기준 비용</translation>
    </message>
    <message>
        <source>Hold to talk; click to start a conversation</source>
        <translation>길게 누르면 말하기, 클릭하면 대화 시작</translation>
    </message>
    <message>
        <source>Input tokens: %@ new, %@ cache write, %@ cache read</source>
        <translation>입력 토큰: 새 토큰 %@, 캐시 쓰기 %@, 캐시 읽기 %@</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>듣는 중…</translation>
    </message>
    <message>
        <source>Output tokens</source>
        <translation>출력 토큰</translation>
    </message>
    <message>
        <source>Read replies aloud</source>
        <translation>답변 소리 내어 읽기</translation>
    </message>
    <message>
        <source>Recognizing…</source>
        <translation>인식 중…</translation>
    </message>
    <message>
        <source>Session length</source>
        <translation>세션 길이</translation>
    </message>
    <message>
        <source>Show in %@</source>
        <translation>%@에서 보기</translation>
    </message>
    <message>
        <source>Speaking…</source>
        <translation>말하는 중…</translation>
    </message>
    <message>
        <source>Speak…</source>
        <translation>말하세요…</translation>
    </message>
    <message>
        <source>cost</source>
        <translation>비용</translation>
    </message>
    <message>
        <source>received</source>
        <translation>받음</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>보냄</translation>
    </message>
    <message>
        <source>session</source>
        <translation>세션</translation>
    </message>
    <message>
        <source>total</source>
        <translation>합계</translation>
    </message>
    <message>
        <source>Needs an X11 session with the XTEST extension</source>
        <translation>XTEST 확장이 있는 X11 세션이 필요합니다</translation>
    </message>
    <message>
        <source>No recognition model installed: install the package pocketsphinx-en-us</source>
        <translation>설치된 인식 모델 없음: pocketsphinx-en-us 패키지를 설치하세요</translation>
    </message>
    <message>
        <source>On-device recognition has no model for %@: choose a cloud provider under Speech Recognition in Pippet&apos;s settings</source>
        <translation>기기 내 인식에는 %@ 모델이 없습니다. Pippet 설정의 음성 인식에서 클라우드 제공자를 선택하세요</translation>
    </message>
    <message>
        <source>On-device recognition is basic and knows English only; a cloud provider recognizes far better.</source>
        <translation>기기 내 인식은 기본적인 수준이며 영어만 지원합니다. 클라우드 제공자가 훨씬 더 잘 인식합니다.</translation>
    </message>
    <message>
        <source>The sound server refuses the microphone: allow it in your desktop&apos;s sound settings</source>
        <translation>사운드 서버가 마이크를 거부합니다. 데스크톱의 사운드 설정에서 허용하세요</translation>
    </message>
    <message>
        <source>Typing into the terminal</source>
        <translation>터미널에 입력</translation>
    </message>
    <message>
        <source>Typing into the terminal needs an X11 session with the XTEST extension</source>
        <translation>터미널에 입력하려면 XTEST 확장이 있는 X11 세션이 필요합니다</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s settings.json belongs to another user, so Pippet left it unchanged</source>
        <translation>설치되었지만 Claude Code의 settings.json이 다른 사용자의 것이라 Pippet이 변경하지 않았습니다</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s settings.json belongs to another user and installing would change it</source>
        <translation>Claude Code의 settings.json이 다른 사용자의 것이라 설치하면 변경되므로 설치하지 않았습니다</translation>
    </message>
    <message>
        <source>The microphone was not ready before you let go: nothing was heard</source>
        <translation>손을 떼기 전에 마이크가 준비되지 않았습니다: 아무것도 듣지 못했습니다</translation>
    </message>
    <message>
        <source>Pippet cannot make its data folder %@: a file is in the way</source>
        <translation>Pippet이 데이터 폴더 %@을(를) 만들 수 없습니다. 그 자리에 파일이 있습니다</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: %@</source>
        <translation>Pippet이 데이터 폴더 %@에 쓸 수 없습니다(%@)</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is full</source>
        <translation>Pippet이 데이터 폴더 %@에 쓸 수 없습니다. 디스크가 가득 찼습니다</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: the disk is read-only</source>
        <translation>Pippet이 데이터 폴더 %@에 쓸 수 없습니다. 디스크가 읽기 전용입니다</translation>
    </message>
    <message>
        <source>Pippet cannot write to its data folder %@: your disk quota is used up</source>
        <translation>Pippet이 데이터 폴더 %@에 쓸 수 없습니다. 디스크 할당량을 모두 사용했습니다</translation>
    </message>
    <message>
        <source>Pippet is not allowed to write to its data folder %@</source>
        <translation>Pippet에게 데이터 폴더 %@에 쓸 권한이 없습니다</translation>
    </message>
    <message>
        <source>This build is updated from its checkout</source>
        <translation>이 빌드는 체크아웃에서 업데이트됩니다</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@분</translation>
    </message>
    <message>
        <source>%@ s</source>
        <translation>%@초</translation>
    </message>
    <message>
        <source>Fall asleep after</source>
        <translation>잠들기까지의 시간</translation>
    </message>
    <message>
        <source>Keep the reply&apos;s emotion for</source>
        <translation>답변 감정 유지 시간</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ belongs to another user, so Pippet left it unchanged</source>
        <translation>설치되었지만 Claude Code의 %@이(가) 다른 사용자의 것이라 Pippet이 변경하지 않았습니다</translation>
    </message>
    <message>
        <source>Installed, but Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>설치되었지만 Claude Code의 %@을(를) 읽을 수 없습니다: 링크가 순환합니다</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ belongs to another user and installing would change it</source>
        <translation>Claude Code의 %@이(가) 다른 사용자의 것이라 설치하면 변경되므로 설치하지 않았습니다</translation>
    </message>
    <message>
        <source>Not installed, because Claude Code&apos;s %@ cannot be read: its links lead round in a loop</source>
        <translation>Claude Code의 %@을(를) 읽을 수 없어 설치하지 않았습니다: 링크가 순환합니다</translation>
    </message>
    <message>
        <source>%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few seconds.</source>
        <translation>%@. Pippet이 그곳에 쓸 수 있을 때까지 Claude Code 세션이 Pippet에 연결할 수 없습니다. 몇 초마다 다시 시도합니다.</translation>
    </message>
    <message>
        <source>never</source>
        <translation>안 함</translation>
    </message>
    <message>
        <source>The session&apos;s terminal did not answer</source>
        <translation>세션의 터미널이 응답하지 않았습니다</translation>
    </message>
    <message>
        <source>Loading the speech model…</source>
        <translation>음성 모델을 불러오는 중…</translation>
    </message>
    <message>
        <source>the on-device speech model could not be loaded</source>
        <translation>기기 내 음성 모델을 불러올 수 없습니다</translation>
    </message>
    <message>
        <source>the on-device speech model took too long to load</source>
        <translation>기기 내 음성 모델을 불러오는 데 너무 오래 걸렸습니다</translation>
    </message>
</context>
</TS>
