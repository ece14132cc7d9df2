// One GET against a local server that records what it receives.
#include "platform/net/IdHTTP.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

namespace {

// Reads the file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TIdHTTP VisitClient()
{
    TIdHTTP http;
    http.ProtocolVersion = pv1_0;
    http.Request.Accept = "text/html, */*";
    http.Request.ContentType = "application/x-www-form-urlencoded";
    http.Request.UserAgent = "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)";
    http.Request.Pragma = "no-cache";
    return http;
}

TEST(HttpClient, GetSendsTheRequestLineAndHeadersAsSet)
{
    hlvtest::TempDir dir;
    const std::string log = dir.Path() + "/requests.txt";
    nettest::RecordingHttpServer server(log, 200);
    TIdHTTP http = VisitClient();
    // The server answers every GET with the body "ok", so Get returns that body, and the query
    // "a=1&b=2" must reach the request line unchanged.
    EXPECT_EQ(http.Get("http://127.0.0.1:" + std::to_string(server.Port) + "/sklep/odswiez.php?a=1&b=2"), "ok");
    EXPECT_EQ(http.ResponseCode(), 200);

    const std::string head = ReadAll(log);
    // rfind at position 0 holds only when the request line opens the head.
    EXPECT_EQ(head.rfind("GET /sklep/odswiez.php?a=1&b=2 HTTP/1.0\r\n", 0), 0u) << head;
    for (const char* header : {"Accept: text/html, */*\r\n", "Content-Type: application/x-www-form-urlencoded\r\n",
                               "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)\r\n",
                               "Pragma: no-cache\r\n"})
        EXPECT_NE(head.find(header), std::string::npos) << header << " missing in\n" << head;
    // Headers the test never set must not appear.
    EXPECT_EQ(head.find("Cookie"), std::string::npos);
    EXPECT_EQ(head.find("Authorization"), std::string::npos);
}

TEST(HttpClient, AnErrorStatusRaisesWithTheStatusLine)
{
    hlvtest::TempDir dir;
    nettest::RecordingHttpServer server(dir.Path() + "/requests.txt", 404);
    TIdHTTP http = VisitClient();
    try {
        http.Get("http://127.0.0.1:" + std::to_string(server.Port) + "/");
        FAIL() << "a 404 reply passed as success";
    } catch (const EIdReplyError& e) {
        EXPECT_EQ(e.ReplyCode, 404);
        // Message is the status line as the server sent it, without its CRLF.
        EXPECT_EQ(e.Message, "HTTP/1.0 404 Not Found");
    }
}

TEST(HttpClient, NoServerAndOtherSchemesRaise)
{
    TIdHTTP http = VisitClient();
    nettest::ClosedPort closed;
    // ClosedPort keeps the port bound but not listening, so the connection is refused.
    EXPECT_THROW(http.Get("http://127.0.0.1:" + std::to_string(closed.Port) + "/"), EIdException);
    // A page address is never read from the local disk.
    EXPECT_THROW(http.Get("file:///etc/hostname"), EIdException);
}

}  // namespace
