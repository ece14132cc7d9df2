// The FTP transfer of the exchange against the real FTP server of the test
// services (and, for a server that dies mid-upload, one of its own).
#include "exchange/Dftpbk.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "library/core/Qeltools.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The settings of a session with the test's own FTP server, in passive mode.
UstawieniaFtp UstawieniaWlasnego(int port)
{
    UstawieniaFtp s;
    s.Host = "127.0.0.1";
    s.Port = port;
    s.User = "u";
    s.Password = "p";
    s.Passive = true;
    s.RemoteFolder = "./";
    return s;
}

void WriteAll(const fs::path& p, const std::string& data)
{
    std::ofstream f(p, std::ios::binary);
    f << data;
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

class FtpTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = hlvtest::TestFtpServer();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::string("dftpbk_") + info->name() + "_" + std::to_string(getpid());
        remote = fs::path(server.Root) / folder;
        fs::remove_all(remote);
        fs::create_directories(remote);
        settings.Host = server.Host;
        settings.Port = server.Port;
        settings.User = server.User;
        settings.Password = server.Password;
        settings.Passive = true;
        settings.RemoteFolder = folder;
    }
    void TearDown() override { fs::remove_all(remote); }

    // "STOR name", "RNFR name", "RNTO name", ... of this test's folder, in the
    // order the server logged them.
    std::vector<std::string> ServerCommands(size_t atLeast)
    {
        std::vector<std::string> commands;
        const std::string marker = "/" + folder + "/";
        for (int attempt = 0; attempt < 40; ++attempt) {
            commands.clear();
            std::ifstream log(server.Log);
            std::string line;
            while (std::getline(log, line)) {
                size_t at = line.find(marker);
                if (at == std::string::npos)
                    continue;
                size_t bracket = line.find("] ", line.find("-["));
                std::string command = line.substr(bracket + 2, 4);
                std::string rest = line.substr(at + marker.size());
                commands.push_back(command + " " + rest.substr(0, rest.find(' ')));
            }
            if (commands.size() >= atLeast)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return commands;
    }

    hlvtest::FtpServer server;
    std::string folder;
    fs::path remote;
    hlvtest::TempDir local;
    UstawieniaFtp settings;
};

TEST_F(FtpTransfer, UploadStoresUnderATemporaryNameAndRenames)
{
    struct Case {
        std::string local, stored, final;
    };
    for (const Case& c : {Case{"exp_wyk_0001_20240105120000.xml", "exp_wyk_0001_20240105120000.xml_tmp",
                               "exp_wyk_0001_20240105120000.xml"},
                          Case{"list_TMP", "list_TMP", "list"}}) {
        SCOPED_TRACE(c.local);
        fs::remove_all(remote);
        fs::create_directories(remote);
        const std::string path = local.Path() + "/" + c.local;
        WriteAll(path, "<xml>" + c.local + "</xml>\r\n");
        StatusFtp status = 5;
        std::string messages;
        EXPECT_TRUE(FtpWyslijPlik(path, status, messages, settings));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(messages, "");
        EXPECT_EQ(Names(remote), std::set<std::string>{c.final});
        EXPECT_EQ(ReadAll(remote / c.final), ReadAll(path));
        auto commands = ServerCommands(3);
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
                  (std::vector<std::string>{"STOR " + c.stored, "RNFR " + c.stored, "RNTO " + c.final}));
    }
}

// The server replaces a file on rename: an upload whose name is taken there
// (a file the shop has not read yet, or this one sent before and its answer
// lost) takes the first free name, leaves the other as it was, and says so.
TEST_F(FtpTransfer, AnUploadNeverReplacesAFileOnTheServer)
{
    const std::string name = "err_imp_dok_0001_a.xml";
    struct Case {
        const char* what;
        std::vector<std::string> there;  // entries of the remote folder, "/" ending a folder
        std::string final;
    };
    for (const Case& c : {Case{"free", {}, name},
                          Case{"taken", {name}, "err_imp_dok_0001_a_2.xml"},
                          Case{"taken twice", {name, "err_imp_dok_0001_a_2.xml"}, "err_imp_dok_0001_a_3.xml"},
                          Case{"in other letter case", {"ERR_IMP_DOK_0001_A.XML"}, "err_imp_dok_0001_a_2.xml"},
                          Case{"by a folder", {name + "/"}, "err_imp_dok_0001_a_2.xml"},
                          Case{"a copy's name alone", {"err_imp_dok_0001_a_2.xml"}, name}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(remote);
        fs::create_directories(remote);
        std::set<std::string> before;
        for (const std::string& t : c.there) {
            if (t.back() == '/')
                fs::create_directories(remote / t);
            else
                WriteAll(remote / t, "earlier " + t);
            before.insert(t.back() == '/' ? t.substr(0, t.size() - 1) : t);
        }
        const std::string path = local.Path() + "/" + name;
        WriteAll(path, "new");
        StatusFtp status = 5;
        std::string messages;
        EXPECT_TRUE(FtpWyslijPlik(path, status, messages, settings));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(messages, c.final == name ? std::string()
                                            : " Nazwa " + name + " jest zajęta na serwerze ftp: plik wysłano jako " +
                                                  c.final + ". ");
        std::set<std::string> after = before;
        after.insert(c.final);
        EXPECT_EQ(Names(remote), after);
        EXPECT_EQ(ReadAll(remote / c.final), "new");
        for (const std::string& t : c.there) {
            if (t.back() != '/') {
                EXPECT_EQ(ReadAll(remote / t), "earlier " + t);
            }
        }
    }
}

// The server's file system holds names of 255 bytes of UTF-8. A file named
// 252-255 bytes (an answer to a shop's file with a long name) was stored as
// its name + "_tmp", which the server refused at every cycle, and a taken
// name's next one ("_2") could overrun as well. Every name an upload gives
// the server fits: the final one is the file's own, the others are cut with
// the mark of the whole name, as the import's names are.
TEST_F(FtpTransfer, EveryNameAnUploadGivesTheServerFits)
{
    // Of the bytes given in UTF-8, in CP1250; Polish letters take two bytes.
    auto name = [](size_t bytes, bool polish) {
        const std::string head = "err_imp_dok_0001_";
        const size_t fill = bytes - head.size() - 4;
        return head + (polish ? std::string(fill / 2, '\xB9') + std::string(fill % 2, 'd') : std::string(fill, 'd')) +
               ".xml";
    };
    struct Case {
        size_t bytes;
        bool polish;
    };
    for (const Case& c : {Case{251, false}, Case{252, false}, Case{253, true}, Case{254, false}, Case{255, false},
                          Case{255, true}}) {
        const std::string n = name(c.bytes, c.polish);
        SCOPED_TRACE(std::to_string(c.bytes) + (c.polish ? " Polish" : " ASCII"));
        ASSERT_EQ(Cp1250ToUtf8(n).size(), c.bytes);
        fs::remove_all(remote);
        fs::create_directories(remote);
        const std::string path = local.Path() + "/" + n;
        // Sent twice: the second time its name is taken there.
        const std::string second = FileNameWithin("", n, 2);
        for (const std::string& bytes : {std::string("first"), std::string("second")}) {
            WriteAll(Cp1250ToUtf8(path), bytes);
            StatusFtp status = 5;
            std::string messages;
            EXPECT_TRUE(FtpWyslijPlik(path, status, messages, settings)) << messages;
            EXPECT_EQ(status, 0);
            EXPECT_EQ(messages, bytes == "first" ? std::string()
                                                 : " Nazwa " + n + " jest zajęta na serwerze ftp: plik wysłano jako " +
                                                       second + ". ");
        }
        EXPECT_LE(Cp1250ToUtf8(second).size(), LongestFileName);
        if (c.bytes <= 253) {
            EXPECT_EQ(second, NthFileName(n, 2));
        }
        EXPECT_EQ(Names(remote), (std::set<std::string>{Cp1250ToUtf8(n), Cp1250ToUtf8(second)}));
        EXPECT_EQ(ReadAll(remote / Cp1250ToUtf8(n)), "first");
        EXPECT_EQ(ReadAll(remote / Cp1250ToUtf8(second)), "second");
    }
}

// A server's refusal of the file itself (a 5xx to its STOR, RNFR or RNTO),
// the line standing, used to read as any failure, with no word of the file
// or the reason, and the caller stopped every upload after it. It has a
// status of its own and the messages name the command and the server's
// words; a line lost is still a failure of the upload.
TEST_F(FtpTransfer, ARefusalOfTheFileItselfIsToldApartFromALostLine)
{
    const std::string name = "err_imp_dok_0001_a.xml";
    struct Case {
        const char* what;
        std::string dropOn;  // of the test's own scripted server; none: the services' server
        std::string answer;
        StatusFtp status;
        std::string messages;
    };
    for (const Case& c :
         {Case{"a folder in the way of its temporary name", "", "", OdmowaPliku,
               " Serwer ftp odmówił zapisu pliku " + name + "_tmp: 550 Is a directory.  Błąd wysyłania paczki. "},
          Case{"the rename refused", "RNTO " + name, "553 Name not allowed.", OdmowaPliku,
               " Serwer ftp odmówił zmiany nazwy pliku " + name + "_tmp na " + name +
                   ": 553 Name not allowed.  Błąd wysyłania paczki. "},
          Case{"the line lost at its STOR", "STOR " + name, "", -1, " Błąd wysyłania paczki. "}}) {
        SCOPED_TRACE(c.what);
        hlvtest::TempDir root;
        std::unique_ptr<nettest::ScriptedFtpServer> own;
        UstawieniaFtp s = settings;
        if (c.dropOn.empty()) {
            fs::remove_all(remote);
            fs::create_directories(remote / (name + "_tmp"));
        } else {
            own = std::make_unique<nettest::ScriptedFtpServer>(root.Path(), std::vector<nettest::ScriptedFtpServer::Swap>{},
                                                              "", c.dropOn, false, c.answer);
            s = UstawieniaWlasnego(own->Port);
        }
        WriteAll(local.Path() + "/" + name, "x");
        StatusFtp status = 0;
        std::string messages;
        EXPECT_FALSE(FtpWyslijPlik(local.Path() + "/" + name, status, messages, s));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(messages, c.messages);
        EXPECT_FALSE(fs::exists((c.dropOn.empty() ? remote : fs::path(root.Path())) / name));
    }
}

TEST_F(FtpTransfer, UploadFailuresGiveMinusOneAndTheirMessages)
{
    const std::string path = local.Path() + "/exp_wyk_0001_20240105120000.xml";
    WriteAll(path, "x");
    struct Case {
        const char* what;
        std::string file;
        std::string folder;
        std::string message;
    };
    for (const Case& c : {Case{"missing local file", local.Path() + "/absent.xml", folder, " Błąd wysyłania paczki. "},
                          Case{"missing remote folder", path, folder + "/absent", " Błąd zmiany katalogu. "},
                          Case{"empty remote folder", path, "", " Błąd zmiany katalogu. "}}) {
        SCOPED_TRACE(c.what);
        UstawieniaFtp s = settings;
        s.RemoteFolder = c.folder;
        StatusFtp status = 0;
        std::string messages;
        EXPECT_FALSE(FtpWyslijPlik(c.file, status, messages, s));
        EXPECT_EQ(status, -1);
        EXPECT_EQ(messages, c.message);
    }
    EXPECT_TRUE(Names(remote).empty());
}

TEST_F(FtpTransfer, AFolderSettingOfDotSlashStaysInTheLogInFolder)
{
    const std::string name = folder + ".xml";
    WriteAll(local.Path() + "/" + name, "x");
    settings.RemoteFolder = "./";
    StatusFtp status = -1;
    std::string messages;
    EXPECT_TRUE(FtpWyslijPlik(local.Path() + "/" + name, status, messages, settings));
    EXPECT_TRUE(fs::exists(fs::path(server.Root) / name));
    fs::remove(fs::path(server.Root) / name);
}

// The session lists, inspects, fetches, renames and deletes one file at a
// time, and decides nothing: every file stays as it is until asked.
TEST_F(FtpTransfer, ASessionListsInspectsFetchesRenamesAndDeletesFilesOneByOne)
{
    for (const char* name : {"imp_dok_0001_1.XML", "imp_dok_0001_2.xml", "imp_dok_0002_1.xml", "imp_dok_0001_4.zip"})
        WriteAll(remote / name, std::string("order ") + name);
    const auto changed = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(remote / "imp_dok_0001_2.xml", changed);
    TSesjaFtp ftp(settings);
    ASSERT_TRUE(ftp.Otwarta());
    std::vector<std::string> matching, all;
    EXPECT_TRUE(ftp.Lista("imp_dok_0001_", "xml", matching, all));
    EXPECT_EQ(std::set<std::string>(matching.begin(), matching.end()),
              (std::set<std::string>{"imp_dok_0001_1.XML", "imp_dok_0001_2.xml"}));
    EXPECT_EQ(all.size(), 4u);
    int64_t size = 0, time = 0;
    EXPECT_TRUE(ftp.Info("imp_dok_0001_2.xml", size, time));
    struct stat st;
    ASSERT_EQ(::stat((remote / "imp_dok_0001_2.xml").c_str(), &st), 0);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(time, static_cast<int64_t>(st.st_mtime));
    EXPECT_TRUE(ftp.Pobierz("imp_dok_0001_2.xml", local.Path() + "/copy.xml"));
    EXPECT_EQ(ReadAll(fs::path(local.Path()) / "copy.xml"), "order imp_dok_0001_2.xml");
    EXPECT_TRUE(ftp.Przemianuj("imp_dok_0001_2.xml", "hlv2www_1_imp_dok_0001_2.xml"));
    EXPECT_TRUE(ftp.Usun("imp_dok_0001_1.XML"));
    EXPECT_EQ(ftp.Komunikat, "");
    EXPECT_EQ(Names(remote), (std::set<std::string>{"hlv2www_1_imp_dok_0001_2.xml", "imp_dok_0002_1.xml",
                                                    "imp_dok_0001_4.zip"}));

    // Each failure is told and the session goes on.
    fs::create_directories(remote / "imp_dok_0001_folder.xml");
    EXPECT_FALSE(ftp.Info("imp_dok_0001_folder.xml", size, time));
    EXPECT_FALSE(ftp.Pobierz("imp_dok_0001_gone.xml", local.Path() + "/gone.xml"));
    EXPECT_FALSE(ftp.Przemianuj("imp_dok_0001_gone.xml", "x.xml"));
    EXPECT_FALSE(ftp.Usun("imp_dok_0001_gone.xml"));
    EXPECT_TRUE(ftp.Polaczona());
    const std::string retr = "  Nie powiodło się: odebranie pliku imp_dok_0001_gone.xml do: " + local.Path() + "/gone.xml: ";
    const size_t at = ftp.Komunikat.find(retr);
    ASSERT_NE(at, std::string::npos) << ftp.Komunikat;
    // With the server's reason.
    EXPECT_NE(ftp.Komunikat.find("550", at), std::string::npos) << ftp.Komunikat;
    EXPECT_EQ(ftp.Komunikat.substr(0, at), "  Nie powiodło się: sprawdzenie pliku: imp_dok_0001_folder.xml ");
    EXPECT_NE(ftp.Komunikat.find("  Nie powiodło się: zmiana nazwy pliku: imp_dok_0001_gone.xml na x.xml "
                                 " Nie powiodło się kasowanie pliku: imp_dok_0001_gone.xml"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(local.Path()) / "gone.xml"));
}

// A server that does not tell SIZE and MDTM tells neither: both are unknown.
TEST_F(FtpTransfer, AServerThatDoesNotTellSizeOrTimeGivesThemAsUnknown)
{
    settings.User = server.User + "_noinfo";
    WriteAll(remote / "imp_dok_0001_1.xml", "order");
    TSesjaFtp ftp(settings);
    ASSERT_TRUE(ftp.Otwarta());
    int64_t size = 0, time = 0;
    EXPECT_TRUE(ftp.Info("imp_dok_0001_1.xml", size, time));
    EXPECT_EQ(size, -1);
    EXPECT_EQ(time, -1);
}

// The shop's server may hold a name CP1250 has no letters for. Under a "?"
// stand-in it cannot be fetched, and it used to stop the fetch of every file
// after it, at every run.
TEST_F(FtpTransfer, ANameCp1250CannotHoldIsNamedAndLeftOutOfTheListing)
{
    const std::string cyrillic = "imp_dok_0001_\xD0\x96\xD1\x83\xD0\xBA.xml";  // "...Жук.xml" in UTF-8
    WriteAll(remote / cyrillic, "odd");
    // A name that really holds "?" is an ordinary name.
    for (const char* name : {"imp_dok_0001_1.xml", "imp_dok_0001_???.xml"})
        WriteAll(remote / name, name);
    // Names of other files the fetch does not take are not reported.
    WriteAll(remote / "imp_dok_0002_\xD0\x96.xml", "other firm");
    TSesjaFtp ftp(settings);
    std::vector<std::string> matching, all;
    EXPECT_TRUE(ftp.Lista("imp_dok_0001_", "xml", matching, all));
    EXPECT_EQ(std::set<std::string>(matching.begin(), matching.end()),
              (std::set<std::string>{"imp_dok_0001_1.xml", "imp_dok_0001_???.xml"}));
    EXPECT_EQ(ftp.Komunikat, " Pominięto plik o nazwie spoza strony kodowej 1250: imp_dok_0001_%D0%96%D1%83%D0%BA.xml ");
    EXPECT_TRUE(ftp.Pobierz("imp_dok_0001_???.xml", local.Path() + "/q.xml"));
    EXPECT_EQ(ReadAll(fs::path(local.Path()) / "q.xml"), "imp_dok_0001_???.xml");
}

// A server that refuses every name list, with a reason other than an empty
// folder.
class RefusingListFtpServer : public nettest::ServerProcess {
public:
    explicit RefusingListFtpServer(const std::string& root)
    {
        static const char* script = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
from announce_port import announce
auth = DummyAuthorizer()
auth.add_user("u", "p", sys.argv[1], perm="elradfmwMT")
class Handler(FTPHandler):
    def ftp_NLST(self, path):
        self.respond("550 Permission denied.")
Handler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), Handler)
announce(server.socket)
server.serve_forever()
)PY";
        Start({"/usr/bin/python3", "-c", script, root});
    }
};

TEST(FtpTransferRefusedListing, AListingRefusedForAnotherReasonFails)
{
    hlvtest::TempDir root, local;
    WriteAll(fs::path(root.Path()) / "imp_dok_0001_1.xml", "order");
    RefusingListFtpServer ftp(root.Path());
    UstawieniaFtp s = UstawieniaWlasnego(ftp.Port);
    TSesjaFtp session(s);
    std::vector<std::string> matching, all;
    EXPECT_FALSE(session.Lista("imp_dok_", "xml", matching, all));
    EXPECT_EQ(session.Komunikat, "  Problem z odczytem listy plików   Nie powiodło się wylistowanie plików  ");
    EXPECT_TRUE(matching.empty());
    EXPECT_TRUE(fs::exists(fs::path(root.Path()) / "imp_dok_0001_1.xml"));
}

TEST_F(FtpTransfer, ConnectionTestReportsItsThreeOutcomesWithoutRaising)
{
    struct Case {
        const char* what;
        UstawieniaFtp s;
        StatusFtp status;
        std::vector<std::string> messageParts;
    };
    UstawieniaFtp wrongFolder = settings, wrongPassword = settings, noServer = settings;
    wrongFolder.RemoteFolder = folder + "/absent";
    wrongPassword.Password = "wrong";
    nettest::ClosedPort closed;
    noServer.Port = closed.Port;
    for (const Case& c : {Case{"fine", settings, 0, {}},
                          Case{"missing folder", wrongFolder, -100, {" Błąd zmiany katalogu. "}},
                          Case{"wrong password", wrongPassword, -1, {" 530 ", " Błąd połączenia z serwerem ftp. "}},
                          Case{"stopped server", noServer, -1, {"onnect", " Błąd połączenia z serwerem ftp. "}}}) {
        SCOPED_TRACE(c.what);
        StatusFtp status = 7;
        std::string messages;
        EXPECT_NO_THROW(FtpTestPolaczenia(status, messages, c.s));
        EXPECT_EQ(status, c.status);
        if (c.messageParts.empty()) {
            EXPECT_EQ(messages, "");
        }
        for (const auto& part : c.messageParts)
            EXPECT_NE(messages.find(part), std::string::npos) << messages;
    }
}

TEST_F(FtpTransfer, ListingKeepsOnlyPlainNamesWithPrefixAndExtension)
{
    TStringList names;
    for (const char* n : {"imp_dok_0001_1.XML", "imp_dok_0001_2.xml", "IMP_DOK_0001_3.xml", "imp_dok_0002_1.xml",
                          "imp_dok_0001_4.zip", "imp_dok_0001_/../../etc/x.xml", "imp_dok_0001_5", ".."})
        names.Add(n);
    TDmFtpBK::FiltrujNazwy("imp_dok_0001_", "xml", names);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Get(0), "imp_dok_0001_1.XML");
    EXPECT_EQ(names.Get(1), "imp_dok_0001_2.xml");

    TStringList all;
    for (const char* n : {"a.txt", "b", "c.TXT"})
        all.Add(n);
    TDmFtpBK::FiltrujNazwy("", "", all);
    ASSERT_EQ(all.Count(), 1);
    EXPECT_EQ(all.Get(0), "b");
}

TEST(FileExtension, IsTheTextAfterTheLastDotOfTheName)
{
    struct Case {
        const char* path;
        const char* ext;
    };
    for (const Case& c : {Case{"C:\\dir.x\\file", ""}, Case{"C:\\dir\\file.tar.gz", "gz"}, Case{"file", ""},
                          Case{"/srv/in.d/file", ""}, Case{"imp_dok_0001_1.XML", "XML"}, Case{"a.", ""},
                          Case{".profile", "profile"}})
        EXPECT_EQ(RozszerzeniePliku(c.path), c.ext) << c.path;
}

TEST(FtpTransferEmptyListing, AListingRefusedWithFoundCountsAsEmpty)
{
    hlvtest::TempDir root, local;
    nettest::OwnFtpServer ftp(root.Path(), false, true);
    UstawieniaFtp s = UstawieniaWlasnego(ftp.Port);
    TSesjaFtp session(s);
    std::vector<std::string> matching{"x"}, all{"x"};
    EXPECT_TRUE(session.Lista("imp_dok_", "xml", matching, all));
    EXPECT_TRUE(matching.empty());
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(session.Komunikat, "");
}

TEST(FtpTransferCut, AnUploadCutByTheServerLeavesNoFinalFile)
{
    hlvtest::TempDir root, local;
    nettest::OwnFtpServer ftp(root.Path(), true);
    const std::string name = "exp_wyk_0001_20240105120000.xml";
    const std::string path = local.Path() + "/" + name;
    WriteAll(path, std::string(8 * 1024 * 1024, 'x'));
    UstawieniaFtp s = UstawieniaWlasnego(ftp.Port);

    StatusFtp status = 0;
    std::string messages;
    bool result = true;
    std::thread upload([&] { result = FtpWyslijPlik(path, status, messages, s); });
    const fs::path partial = fs::path(root.Path()) / (name + "_tmp");
    std::error_code ec;
    hlvtest::WaitUntil([&] { return fs::exists(partial, ec) && fs::file_size(partial, ec) > 300 * 1024; });
    ASSERT_TRUE(fs::exists(partial)) << "the upload never started";
    ftp.Stop();
    upload.join();

    EXPECT_FALSE(result);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(messages, " Błąd wysyłania paczki. ");
    EXPECT_FALSE(fs::exists(fs::path(root.Path()) / name));
    EXPECT_LT(fs::file_size(partial), 8u * 1024 * 1024);
}

// A send ended by the program's stop request used to be waited for after the
// transfer, two seconds for a line no longer up, of the little a service
// manager grants. It ends at once, as a failed send that left no final file.
TEST(FtpTransferCut, AnUploadEndedByAStopRequestEndsWithoutTheWait)
{
    CatchStopSignals();
    TakeStopSignal();
    auto Taken = ScopeExit([] { TakeStopSignal(); });
    hlvtest::TempDir root, local;
    nettest::OwnFtpServer ftp(root.Path(), true);
    const std::string name = "exp_wyk_0001_20240105120000.xml";
    const std::string path = local.Path() + "/" + name;
    WriteAll(path, std::string(8 * 1024 * 1024, 'x'));
    UstawieniaFtp s = UstawieniaWlasnego(ftp.Port);

    const fs::path partial = fs::path(root.Path()) / (name + "_tmp");
    // The waits the send asks for, through the program's own sleep.
    std::atomic<int> longWaits{0};
    SetSleepFunction([&longWaits](uint32_t ms) {
        if (ms >= 2000)
            ++longWaits;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 100)));
    });
    auto RealSleep = ScopeExit([] { SetSleepFunction({}); });
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        std::error_code ec;
        while (!done && !(fs::exists(partial, ec) && fs::file_size(partial, ec) > 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!done)
            kill(getpid(), SIGTERM);
    });
    StatusFtp status = 0;
    std::string messages;
    const bool result = FtpWyslijPlik(path, status, messages, s);
    done = true;
    stopper.join();

    EXPECT_FALSE(result);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(longWaits, 0);
    EXPECT_FALSE(fs::exists(fs::path(root.Path()) / name));
    EXPECT_LT(fs::file_size(partial), 8u * 1024 * 1024);
    EXPECT_EQ(TakeStopSignal(), "SIGTERM");
}

}  // namespace
