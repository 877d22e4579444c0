// SPDX-License-Identifier: MIT
#include "VoiceTestSupport.h"

#include "voice/CloudRequest.h"

#include <QCoreApplication>
#include <QThread>

namespace pippet::test {
namespace {

// Runs HTTP exchanges against the fixture's server and checks the response or error text the
// caller receives. A test usually queues a canned reply, builds a request with the fake key and
// passes it to send or sendJson, which start a VoiceCall and wait for the outcome. The work given
// to the call runs on another thread, and the result returns to the thread that started it. Tests
// about threads, cancelling or a vanished caller start the VoiceCall themselves. The final test
// covers ServiceHosts alone, without an exchange.
class HttpExchange : public VoiceServerTest {
protected:
    HttpRequest request(const QString& path = QStringLiteral("/v1/audio/speech")) const {
        HttpRequest http = CloudRequest::make(KeyProvider::openai, path);
        CloudRequest::setBearer(http, fakeKey);
        CloudRequest::setJson(http, QJsonObject{{"input", "hello"}});
        return http;
    }

    // Turns the asynchronous exchange into a plain return value. The request is captured by copy
    // because the work runs on another thread.
    static VoiceResult<HttpResponse> send(const HttpRequest& http, VoiceCall* handle = nullptr) {
        return awaitResult<HttpResponse>([&](QObject* context, VoiceCall::Done<HttpResponse> done) {
            VoiceCall call = VoiceCall::start<HttpResponse>(
                context, std::move(done),
                [http](const VoiceCall& call, VoiceCall::Done<HttpResponse> finish) {
                    HTTP::send(http, QStringLiteral("OpenAI"), call, std::move(finish));
                });
            if (handle) *handle = call;
            return call;
        });
    }

    // Same path as send, but through HTTP::json, which succeeds only with a JSON object. The
    // service name is just the label in error messages, so "Gemini" works with a request built for
    // OpenAI.
    static VoiceResult<QJsonObject> sendJson(const HttpRequest& http) {
        return awaitResult<QJsonObject>([&](QObject* context, VoiceCall::Done<QJsonObject> done) {
            return VoiceCall::start<QJsonObject>(
                context, std::move(done), [http](const VoiceCall& call, VoiceCall::Done<QJsonObject> finish) {
                    HTTP::json(http, QStringLiteral("Gemini"), call, std::move(finish));
                });
        });
    }

    // Checks on each use that the key is absent from the message, so the tests that go through
    // here also guard against leaking it. A success is reported and gives an empty text, since
    // reading the error of a success is not allowed.
    QString failure(const VoiceResult<HttpResponse>& result) {
        EXPECT_FALSE(result);
        if (result) return {};
        EXPECT_FALSE(result.error().message.contains(fakeKey));
        return result.error().message;
    }
};

TEST_F(HttpExchange, SuccessReturnsBodyAndHeadersOnTheCallersThread) {
    server.enqueue(CannedReply::bytes(200, "audio/mpeg", "ID3-mp3-bytes"));
    std::optional<VoiceResult<HttpResponse>> result;
    QThread* deliveredOn = nullptr;
    QObject context;
    const HttpRequest http = request();
    VoiceCall::start<HttpResponse>(
        &context,
        [&](VoiceResult<HttpResponse> value) {
            deliveredOn = QThread::currentThread();
            result = std::move(value);
        },
        [http](const VoiceCall& call, VoiceCall::Done<HttpResponse> finish) {
            // The work must be off the application's main thread, so that a slow exchange does not
            // block it.
            EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
            HTTP::send(http, QStringLiteral("OpenAI"), call, std::move(finish));
        });
    // The result is delivered on this thread, so the wait has to let its events run rather than
    // block.
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    // The first star opens the optional; the assertion then tests whether the VoiceResult inside
    // is a success.
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->statusCode, 200);
    EXPECT_EQ((*result)->body, "ID3-mp3-bytes");
    // Header names are matched without regard to case.
    EXPECT_EQ((*result)->header("content-type"), "audio/mpeg");

    const RecordedRequest& sent = onlyRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/v1/audio/speech");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + fakeKey.toUtf8());
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.body, R"({"input":"hello"})");
}

TEST_F(HttpExchange, StatusErrorsCarryTheBodysExplanation) {
    // 12 + 1975 + 14 = 2001 bytes, so the expected message holds the first 300 and an ellipsis.
    const QByteArray htmlPage = "<html><body>" + QByteArray(1975, 'e') + "</body></html>";
    // Each message is the service, the status and then the explanation from the body. When the
    // explanation is empty, as with a detail of [] or an empty body, the comma is left out too.
    // Statuses 199 and 302 show that anything outside the success range fails, not only 4xx and
    // 5xx.
    const struct {
        int status;
        QByteArray contentType;
        QByteArray body;
        QString message;
    } rows[] = {
        {401, "application/json",
         R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error"}})",
         "OpenAI: HTTP 401, Incorrect API key provided"},
        {401, "application/json", R"({"error":"Unauthorized"})", "OpenAI: HTTP 401, Unauthorized"},
        {422, "application/json", R"({"detail":[{"msg":"A","loc":[]},{"loc":["x"]},{"msg":"B"}]})",
         "OpenAI: HTTP 422, A; B"},
        {404, "application/json", R"({"detail":{"status":"voice_not_found","message":"Voice not found"}})",
         "OpenAI: HTTP 404, Voice not found"},
        {400, "application/json", R"({"detail":[]})", "OpenAI: HTTP 400"},
        {500, "", "", "OpenAI: HTTP 500"},
        {429, "text/plain", "  Too many requests\n", "OpenAI: HTTP 429, Too many requests"},
        {503, "text/html", htmlPage,
         "OpenAI: HTTP 503, " + QString::fromLatin1(htmlPage.left(300)) + QChar(0x2026)},
        {302, "text/plain", "", "OpenAI: HTTP 302"},  // a redirect without a target
        {199, "text/plain", "", "OpenAI: HTTP 199"},
    };
    for (const auto& row : rows) {
        server.enqueue(CannedReply::bytes(row.status, row.contentType, row.body));
        EXPECT_EQ(failure(send(request())), row.message) << row.status;
    }
}

TEST_F(HttpExchange, TenMegabyteErrorPageGivesAShortMessage) {
    QByteArray page = "<!DOCTYPE html>\n<html>";
    // The markup takes 22 characters, so the message keeps those and 278 of the z's. The line
    // break within the markup stays, as only the ends are trimmed.
    page += QByteArray(10 * 1024 * 1024, 'z');
    server.enqueue(CannedReply::bytes(502, "text/html", page));
    const QString message = failure(send(request()));
    EXPECT_EQ(message, "OpenAI: HTTP 502, " + QString::fromLatin1(page.left(300)) + QChar(0x2026));
}

TEST_F(HttpExchange, AReplyBeyondTheLimitFailsAsTooLarge) {
    // The limit is inclusive: 1048577 bytes fail and 1048576 succeed.
    HTTP::setMaxReplyBytes(1 << 20);
    server.enqueue(CannedReply::bytes(200, "audio/mpeg", QByteArray((1 << 20) + 1, 'a')));
    EXPECT_EQ(failure(send(request())), "OpenAI: the response is too large.");
    server.enqueue(CannedReply::bytes(200, "audio/mpeg", QByteArray(1 << 20, 'a')));
    const auto result = send(request());
    // Restored before the assertion, because a failing ASSERT returns at once and would leave the
    // lowered limit in force for later tests.
    HTTP::setMaxReplyBytes(HTTP::defaultMaxReplyBytes);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body.size(), 1 << 20);
}

TEST_F(HttpExchange, AServerEchoingTheKeyNeverPutsItInTheMessage) {
    // The key is replaced by *** while the rest of the server's sentence survives, so the user
    // still learns what went wrong.
    server.enqueue(CannedReply::json(401, R"({"error":{"message":"Incorrect API key provided: )" +
                                              fakeKey.toUtf8() + R"(. Check it."}})"));
    EXPECT_EQ(failure(send(request())), "OpenAI: HTTP 401, Incorrect API key provided: ***. Check it.");
}

TEST_F(HttpExchange, EmptyAndMalformedSuccesses) {
    // A success status without a body is an error for the caller, whether it is a 200 or a 204.
    server.enqueue(CannedReply::bytes(200, "application/json", ""));
    EXPECT_EQ(failure(send(request())), "OpenAI: empty response.");
    server.enqueue(CannedReply::bytes(204, "", ""));
    EXPECT_EQ(failure(send(request())), "OpenAI: empty response.");

    // A list, a cut-off object, HTML, a bare number and bytes that are not JSON all fail with the
    // same message. The list and the number are worth testing because they are not objects, even
    // though the list holds one with a text.
    for (const QByteArray& body :
         {QByteArray(R"([{"text":"hi"}])"), QByteArray(R"({"text":"cut off)"),
          QByteArray("<html><body>OK</body></html>"), QByteArray("42"), QByteArray("\xff\xfe{}")}) {
        server.enqueue(CannedReply::bytes(200, "application/json", body));
        const auto result = sendJson(request());
        ASSERT_FALSE(result) << body.toStdString();
        EXPECT_EQ(result.error().message, "Gemini: unexpected response format.");
    }
    server.enqueue(CannedReply::json(200, R"({"text":"fine"})"));
    const auto fine = sendJson(request());
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->value("text"), "fine");
}

TEST_F(HttpExchange, RepliesThatAreNotHttp) {
    // A status line Qt accepts but no HTTP status code.
    server.enqueue(CannedReply::raw("HTTP/1.1 0 Nothing\r\nContent-Length: 2\r\n\r\nhi"));
    EXPECT_EQ(failure(send(request())), "OpenAI: invalid response.");
    // Not HTTP at all, or nothing: the connection ends without a response.
    server.setFallback(CannedReply::raw("SSH-2.0-OpenSSH_9.2\r\n"));
    EXPECT_EQ(failure(send(request())), "OpenAI: Connection closed");
    server.setFallback(CannedReply::close());
    EXPECT_EQ(failure(send(request())), "OpenAI: Connection closed");
    // A body cut short is a failed transfer, never a success with half the audio.
    server.enqueue(CannedReply::raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nonly-part"));
    EXPECT_EQ(failure(send(request())), "OpenAI: Connection closed");
}

TEST_F(HttpExchange, ConnectionRefused) {
    // Port 0 lets the system choose a free port. Closing the listener again leaves an address
    // where nobody answers, which gives a refusal instead of a timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port must be read before close, since a server that is not listening reports 0.
    const QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    // All services get the same address, so the order of the fields does not matter here. This has
    // to come before request() builds its URL.
    ServiceHosts::setCurrent({url, url, url, url, url});
    EXPECT_EQ(failure(send(request())), "OpenAI: Connection refused");
}

TEST_F(HttpExchange, TimesOut) {
    HTTP::setTimeout(std::chrono::milliseconds(200));
    server.enqueue(CannedReply::silent());
    EXPECT_EQ(failure(send(request())), "OpenAI: the request timed out.");
    // A single request shows that a timeout is not followed by another attempt.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpExchange, CancelFailsAsATransportError) {
    server.enqueue(CannedReply::silent());
    QObject context;
    std::optional<VoiceResult<HttpResponse>> result;
    const HttpRequest http = request();
    const VoiceCall call = VoiceCall::start<HttpResponse>(
        &context, [&](VoiceResult<HttpResponse> value) { result = std::move(value); },
        [http](const VoiceCall& call, VoiceCall::Done<HttpResponse> finish) {
            HTTP::send(http, QStringLiteral("OpenAI"), call, std::move(finish));
        });
    // Waiting for the server to see the request makes sure the cancel hits an exchange in
    // progress. A cancel does not drop the result: the callback still runs, with an error.
    ASSERT_TRUE(spinUntil([&] { return server.requests().size() == 1; }));
    call.cancel();
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(failure(*result), "OpenAI: Operation canceled");

    // Cancelled before the request left: it never does.
    result.reset();
    const VoiceCall early = VoiceCall::start<HttpResponse>(
        &context, [&](VoiceResult<HttpResponse> value) { result = std::move(value); },
        [http](const VoiceCall& call, VoiceCall::Done<HttpResponse> finish) {
            call.cancel();
            // Everything is captured by copy because the posted function can run after the
            // surrounding one has returned. By then the call is already cancelled, so send has to
            // notice that before it connects; the request count stays at 1.
            HttpSession::post([http, call, finish] { HTTP::send(http, "OpenAI", call, finish); });
        });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(failure(*result), "OpenAI: Operation canceled");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpExchange, ResultForAGoneCallerIsDropped) {
    server.enqueue(CannedReply::json(200, R"({"text":"late"})"));
    bool called = false;
    // On the heap so that the test can destroy it while the exchange is still running.
    auto* context = new QObject;
    const HttpRequest http = request();
    VoiceCall::start<HttpResponse>(
        context, [&](VoiceResult<HttpResponse>) { called = true; },
        [http](const VoiceCall& call, VoiceCall::Done<HttpResponse> finish) {
            HTTP::send(http, QStringLiteral("OpenAI"), call, std::move(finish));
        });
    // This thread has processed no events since the start, so the result cannot have been
    // delivered yet.
    delete context;
    // A later exchange on the same session completes after the first one has been answered.
    ASSERT_TRUE(spinUntil([&] { return server.requests().size() == 1; }));
    // Queued only after the first request has arrived, so the first reply goes to the abandoned
    // call and this one to the next.
    server.enqueue(CannedReply::json(200, R"({"text":"next"})"));
    EXPECT_TRUE(send(request()));
    EXPECT_FALSE(called);
}

TEST_F(HttpExchange, HeaderValuesCannotSmuggleHeaders) {
    HttpRequest http = request();
    // A line break in a value would end the header and turn the rest into a header of its own.
    http.setHeader("xi-api-key", "abc\r\nX-Injected: 1");
    EXPECT_EQ(failure(send(http)), "OpenAI: invalid request header.");
    // The refusal comes before anything is sent, not from the server's answer.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpExchange, RedirectsStayOnTheServicesHost) {
    server.enqueue(CannedReply::bytes(307, "text/plain", "moved").withHeader("Location", "/v1/moved"));
    server.enqueue(CannedReply::bytes(200, "audio/mpeg", "mp3"));
    const auto followed = send(request());
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->body, "mp3");
    // Following the redirect costs a second request. The assertion protects the index below.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].target, "/v1/moved");

    // The address leads to the same server under another name, so only a comparison of host names
    // can refuse it. Had it been followed, the server would have counted 4 requests, not 3.
    const QByteArray elsewhere = QStringLiteral("http://localhost:%1/collect").arg(server.port()).toUtf8();
    server.enqueue(CannedReply::bytes(307, "text/plain", "moved").withHeader("Location", elsewhere));
    EXPECT_EQ(failure(send(request())), "OpenAI: Redirect to another host refused");
    EXPECT_EQ(server.requests().size(), 3);
}

TEST(ServiceHosts, OnlyHttpsOrLocalHttp) {
    const struct {
        const char* url;
        bool ok;
    } rows[] = {
        {"https://api.openai.com", true},
        {"https://proxy.example:8443", true},
        {"http://127.0.0.1:8080", true},
        {"http://[::1]:9", true},
        {"http://localhost:1234", true},
        {"http://api.openai.com", false},
        {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"file:///tmp/x", false},
        {"https://", false},
        {"not a url", false},
    };
    for (const auto& row : rows) EXPECT_EQ(ServiceHosts::isAcceptable(QUrl(row.url)), row.ok) << row.url;
    for (KeyProvider service : KeyProvider::allCases())
        EXPECT_EQ(ServiceHosts::defaults().base(service).scheme(), "https");

    // One acceptable override and one that breaks the rule above: the local address is taken,
    // while plain HTTP to a remote host is ignored and the default stays.
    qputenv("PIPPET_XAI_BASE_URL", "http://127.0.0.1:5");
    qputenv("PIPPET_OPENAI_BASE_URL", "http://api.example.net");
    const ServiceHosts fromEnvironment = ServiceHosts::fromEnvironment();
    // Removed right after reading, so the variables cannot affect later tests.
    qunsetenv("PIPPET_XAI_BASE_URL");
    qunsetenv("PIPPET_OPENAI_BASE_URL");
    EXPECT_EQ(fromEnvironment.xai, QUrl("http://127.0.0.1:5"));
    EXPECT_EQ(fromEnvironment.openai, ServiceHosts::defaults().openai);
    EXPECT_EQ(fromEnvironment.gemini, ServiceHosts::defaults().gemini);

    ServiceHosts hosts = ServiceHosts::defaults();
    // The slash ending the prefix and the one starting the path must merge into one. The %2F has
    // to stay encoded, or "a/b" would become two path segments and name a different resource.
    hosts.elevenlabs = QUrl("http://127.0.0.1:9/prefix/");
    EXPECT_EQ(hosts.url(KeyProvider::elevenlabs, "/v1/text-to-speech/a%2Fb", "output_format=mp3_44100_128")
                  .toEncoded(),
              "http://127.0.0.1:9/prefix/v1/text-to-speech/a%2Fb?output_format=mp3_44100_128");
    // Without a query no question mark is added.
    EXPECT_EQ(hosts.url(KeyProvider::openai, "/v1/audio/speech").toString(),
              "https://api.openai.com/v1/audio/speech");
}

}  // namespace
}  // namespace pippet::test
