// The FTP transfer of the exchange against the real FTP server of the test
// services (and, for a server that dies mid-upload, one of its own).
#include "exchange/Dftpbk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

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

TEST(FileNames, TheNthNameOfAFileHasItsNumberBeforeTheExtension)
{
    struct Case {
        std::string name;
        int n;
        std::string nth;
    };
    for (const Case& c : {Case{"a.xml", 1, "a.xml"}, Case{"a.xml", 2, "a_2.xml"}, Case{"a.xml_arch", 3, "a_3.xml_arch"},
                          Case{"lista", 2, "lista_2"}, Case{"/x.y/lista", 2, "/x.y/lista_2"},
                          Case{"/x/a.b.xml", 10, "/x/a.b_10.xml"}})
        EXPECT_EQ(NazwaKolejna(c.name, c.n), c.nth) << c.name << " " << c.n;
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

// A file may still be on its way up when it is listed: the fetch leaves it on
// the server, and the caller deletes it once it has read it whole.
TEST_F(FtpTransfer, FetchTakesTheMatchingFilesAndOnlyTheDeletionTakesThemOffTheServer)
{
    for (const char* name : {"imp_dok_0001_1.XML", "imp_dok_0001_2.xml", "IMP_DOK_0001_3.xml", "imp_dok_0002_1.xml",
                             "imp_dok_0001_4.zip"})
        WriteAll(remote / name, std::string("order ") + name);
    const std::set<std::string> all = Names(remote);
    StatusFtp status = -1;
    std::string messages;
    TStringList files;
    std::vector<std::string> names;
    EXPECT_TRUE(FtpOdbierzPliki(local.Path(), "imp_dok_0001_", messages, status, files, "xml", settings, {}, &names));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(messages, "");
    std::set<std::string> fetched;
    ASSERT_EQ(names.size(), static_cast<size_t>(files.Count()));
    for (int i = 0; i < files.Count(); ++i) {
        fetched.insert(files.Get(i));
        EXPECT_EQ(files.Get(i), local.Path() + "/" + names[i]);
    }
    EXPECT_EQ(fetched, (std::set<std::string>{local.Path() + "/imp_dok_0001_1.XML", local.Path() + "/imp_dok_0001_2.xml"}));
    EXPECT_EQ(ReadAll(local.Path() + "/imp_dok_0001_1.XML"), "order imp_dok_0001_1.XML");
    EXPECT_EQ(Names(local.Path()), (std::set<std::string>{"imp_dok_0001_1.XML", "imp_dok_0001_2.xml"}));
    EXPECT_EQ(Names(remote), all);

    std::vector<std::string> deleted;
    EXPECT_TRUE(FtpUsunPliki(names, status, messages, settings, deleted));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(std::set<std::string>(deleted.begin(), deleted.end()),
              (std::set<std::string>{"imp_dok_0001_1.XML", "imp_dok_0001_2.xml"}));
    EXPECT_EQ(Names(remote), (std::set<std::string>{"IMP_DOK_0001_3.xml", "imp_dok_0002_1.xml", "imp_dok_0001_4.zip"}));

    // Nothing left to take: status 0, an empty list and no message.
    EXPECT_TRUE(FtpOdbierzPliki(local.Path() + "/", "imp_dok_0001_", messages, status, files, "xml", settings));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(messages, "");

    // A file gone meanwhile is reported and the others are deleted.
    WriteAll(remote / "imp_dok_0001_5.xml", "x");
    EXPECT_TRUE(FtpUsunPliki({"imp_dok_0001_gone.xml", "imp_dok_0001_5.xml"}, status, messages, settings, deleted));
    EXPECT_EQ(messages, " Nie powiodło się kasowanie pliku: imp_dok_0001_gone.xml");
    EXPECT_EQ(deleted, std::vector<std::string>{"imp_dok_0001_5.xml"});
}

// An order file of the name fetched before and not read yet (a run cut after
// its fetch) used to be replaced by the new one, and its orders were lost:
// the new one takes the first free name, and the old stays as it was.
TEST_F(FtpTransfer, AFetchNeverReplacesALocalFileOfTheSameName)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& local)> before;
        std::string takes;
    };
    const Case cases[] = {
        {"an unread file", [](const fs::path& l) { WriteAll(l / "imp_dok_0001_a.xml", "earlier"); },
         "imp_dok_0001_a_2.xml"},
        {"an unread file and its first free name",
         [](const fs::path& l) {
             WriteAll(l / "imp_dok_0001_a.xml", "earlier");
             WriteAll(l / "imp_dok_0001_a_2.xml", "earlier 2");
         },
         "imp_dok_0001_a_3.xml"},
        {"a folder", [](const fs::path& l) { fs::create_directories(l / "imp_dok_0001_a.xml" / "x"); },
         "imp_dok_0001_a_2.xml"},
    };
    WriteAll(remote / "imp_dok_0001_a.xml", "new");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hlvtest::TempDir here;
        c.before(here.Path());
        std::map<std::string, std::string> earlier;
        for (const auto& e : fs::directory_iterator(here.Path()))
            if (e.is_regular_file())
                earlier[e.path().filename().string()] = ReadAll(e.path());
        StatusFtp status = -1;
        std::string messages;
        TStringList files;
        std::vector<std::string> names;
        EXPECT_TRUE(FtpOdbierzPliki(here.Path(), "imp_dok_0001_", messages, status, files, "xml", settings, {}, &names));
        EXPECT_EQ(messages, "");
        ASSERT_EQ(files.Count(), 1);
        EXPECT_EQ(files.Get(0), here.Path() + "/" + c.takes);
        EXPECT_EQ(names, std::vector<std::string>{"imp_dok_0001_a.xml"});
        EXPECT_EQ(ReadAll(files.Get(0)), "new");
        for (const auto& [name, content] : earlier)
            EXPECT_EQ(ReadAll(fs::path(here.Path()) / name), content) << name;
    }
}

// One entry that cannot be fetched used to end the fetch, so every file
// listed after it waited for ever: it is reported, stays where it is, and
// the others are fetched.
TEST_F(FtpTransfer, AnEntryThatCannotBeFetchedIsReportedAndTheOthersAreFetched)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& remote, const fs::path& local)> block;
    };
    const Case cases[] = {
        // A folder on the server named like an order file.
        {"server folder named like an order file",
         [](const fs::path& remote, const fs::path&) { fs::create_directories(remote / "imp_dok_0001_2.xml"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(remote);
        fs::create_directories(remote);
        hlvtest::TempDir here;
        // Several others, so that some are listed after the blocked one
        // whatever order the server lists in.
        std::set<std::string> others;
        for (int i : {1, 3, 4, 5, 6, 7, 8}) {
            const std::string name = "imp_dok_0001_" + std::to_string(i) + ".xml";
            WriteAll(remote / name, name);
            others.insert(name);
        }
        c.block(remote, here.Path());
        StatusFtp status = 0;
        std::string messages;
        TStringList files;
        EXPECT_FALSE(FtpOdbierzPliki(here.Path(), "imp_dok_0001_", messages, status, files, "xml", settings));
        EXPECT_EQ(status, -1);
        const std::string failed = here.Path() + "/imp_dok_0001_2.xml";
        EXPECT_EQ(messages, "  Nie powiodło się: odebranie pliku: " + failed + "  Błąd podczas odbierania pliku z ftp. ");
        std::set<std::string> fetched;
        for (int i = 0; i < files.Count(); ++i) {
            EXPECT_TRUE(fs::is_regular_file(files.Get(i)));
            fetched.insert(ExtractFileName(files.Get(i)));
        }
        EXPECT_EQ(fetched, others);
        std::set<std::string> onServer = others;
        onServer.insert("imp_dok_0001_2.xml");
        EXPECT_EQ(Names(remote), onServer);
        // No part of the failed one is left to be read as an order file.
        EXPECT_EQ(Names(here.Path()).count(".imp_dok_0001_2.xml.part"), 0u);
    }
}

// The shop's server may hold a name CP1250 has no letters for. Under a "?"
// stand-in it cannot be fetched, and it used to stop the fetch of every file
// after it, at every run.
TEST_F(FtpTransfer, ANameCp1250CannotHoldIsLeftOnTheServerAndTheOthersAreFetchedAtEveryRun)
{
    const std::string cyrillic = "imp_dok_0001_\xD0\x96\xD1\x83\xD0\xBA.xml";  // "...Жук.xml" in UTF-8
    const std::string skipped = " Pominięto plik o nazwie spoza strony kodowej 1250: imp_dok_0001_%D0%96%D1%83%D0%BA.xml ";
    WriteAll(remote / cyrillic, "odd");
    // A name that really holds "?" is an ordinary name.
    for (const char* name : {"imp_dok_0001_1.xml", "imp_dok_0001_???.xml", "imp_dok_0001_3.xml"})
        WriteAll(remote / name, name);
    // Names of other files the fetch does not take are not reported.
    WriteAll(remote / "imp_dok_0002_\xD0\x96.xml", "other firm");

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        WriteAll(remote / ("imp_dok_0001_run" + std::to_string(run) + ".xml"), "run");
        StatusFtp status = -1;
        std::string messages;
        TStringList files;
        std::vector<std::string> names, deleted;
        EXPECT_TRUE(FtpOdbierzPliki(local.Path(), "imp_dok_0001_", messages, status, files, "xml", settings, {}, &names));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(messages, skipped);
        messages.clear();
        EXPECT_TRUE(FtpUsunPliki(names, status, messages, settings, deleted));
        EXPECT_EQ(messages, "");
        std::set<std::string> fetched;
        for (int i = 0; i < files.Count(); ++i)
            fetched.insert(ExtractFileName(files.Get(i)));
        if (run == 1) {
            EXPECT_EQ(fetched, (std::set<std::string>{"imp_dok_0001_1.xml", "imp_dok_0001_???.xml",
                                                      "imp_dok_0001_3.xml", "imp_dok_0001_run1.xml"}));
            EXPECT_EQ(ReadAll(fs::path(local.Path()) / "imp_dok_0001_???.xml"), "imp_dok_0001_???.xml");
        } else {
            EXPECT_EQ(fetched, std::set<std::string>{"imp_dok_0001_run2.xml"});
        }
        EXPECT_EQ(Names(remote), (std::set<std::string>{cyrillic, "imp_dok_0002_\xD0\x96.xml"}));
        EXPECT_EQ(ReadAll(remote / cyrillic), "odd");
    }
}

// A server that refuses every name list, with a reason other than an empty
// folder.
class RefusingListFtpServer : public nettest::ServerProcess {
public:
    explicit RefusingListFtpServer(const std::string& root)
    {
        Port = nettest::FreePort();
        static const char* script = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
auth = DummyAuthorizer()
auth.add_user("u", "p", sys.argv[2], perm="elradfmwMT")
class Handler(FTPHandler):
    def ftp_NLST(self, path):
        self.respond("550 Permission denied.")
Handler.authorizer = auth
FTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
)PY";
        Start({"/usr/bin/python3", "-c", script, std::to_string(Port), root});
    }
};

TEST(FtpTransferRefusedListing, AListingRefusedForAnotherReasonFailsTheFetch)
{
    hlvtest::TempDir root, local;
    WriteAll(fs::path(root.Path()) / "imp_dok_0001_1.xml", "order");
    RefusingListFtpServer ftp(root.Path());
    UstawieniaFtp s;
    s.Host = "127.0.0.1";
    s.Port = ftp.Port;
    s.User = "u";
    s.Password = "p";
    s.Passive = true;
    s.RemoteFolder = "./";
    StatusFtp status = 0;
    std::string messages;
    TStringList files;
    EXPECT_FALSE(FtpOdbierzPliki(local.Path(), "imp_dok_", messages, status, files, "xml", s));
    EXPECT_EQ(status, -1);
    EXPECT_EQ(messages, "  Problem z odczytem listy plików   Nie powiodło się wylistowanie plików  ");
    EXPECT_EQ(files.Count(), 0);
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
    noServer.Port = nettest::FreePort();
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
    UstawieniaFtp s;
    s.Host = "127.0.0.1";
    s.Port = ftp.Port;
    s.User = "u";
    s.Password = "p";
    s.Passive = true;
    s.RemoteFolder = "./";
    StatusFtp status = -1;
    std::string messages;
    TStringList files;
    files.Add("stale");
    EXPECT_TRUE(FtpOdbierzPliki(local.Path(), "imp_dok_", messages, status, files, "xml", s));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(messages, "");
}

TEST(FtpTransferCut, AnUploadCutByTheServerLeavesNoFinalFile)
{
    hlvtest::TempDir root, local;
    nettest::OwnFtpServer ftp(root.Path(), true);
    const std::string name = "exp_wyk_0001_20240105120000.xml";
    const std::string path = local.Path() + "/" + name;
    WriteAll(path, std::string(8 * 1024 * 1024, 'x'));
    UstawieniaFtp s;
    s.Host = "127.0.0.1";
    s.Port = ftp.Port;
    s.User = "u";
    s.Password = "p";
    s.Passive = true;
    s.RemoteFolder = "./";

    StatusFtp status = 0;
    std::string messages;
    bool result = true;
    std::thread upload([&] { result = FtpWyslijPlik(path, status, messages, s); });
    const fs::path partial = fs::path(root.Path()) / (name + "_tmp");
    std::error_code ec;
    for (int i = 0; i < 400 && !(fs::exists(partial, ec) && fs::file_size(partial, ec) > 300 * 1024); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(partial)) << "the upload never started";
    ftp.Stop();
    upload.join();

    EXPECT_FALSE(result);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(messages, " Błąd wysyłania paczki. ");
    EXPECT_FALSE(fs::exists(fs::path(root.Path()) / name));
    EXPECT_LT(fs::file_size(partial), 8u * 1024 * 1024);
}

}  // namespace
