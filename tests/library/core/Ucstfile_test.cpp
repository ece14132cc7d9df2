#include "library/core/Ucstfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "library/core/Mfierror.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Fixture(const std::string &name) { return std::string(HLV_FIXTURES_DIR) + "/library/core/lines/" + name; }

std::string ReadAll(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string &path, const std::string &data)
{
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// Runs f, which must raise EMFileError with the given code, and returns the
// chain's codes.
template <class F>
std::vector<std::string> FileErrorChain(F f, int code)
{
  try {
    f();
  } catch (const EMFileError &e) {
    EXPECT_EQ(e.FileErrorCode, code);
    std::vector<std::string> codes;
    for (int i = 0; i < e.GetTopicCount(); ++i) codes.push_back(e.GetTopics(i)->GetCode());
    return codes;
  }
  ADD_FAILURE() << "no EMFileError " << code;
  return {};
}

TEST(FileLines, FixturesReadAsTheLinesTheyHold)
{
  struct Case
  {
    const char *file;
    std::vector<std::string> lines;
  };
  std::string longLine;
  for (int i = 0; i < 300; ++i) longLine += static_cast<char>('a' + i % 26);
  const Case cases[] = {
      {"lf.txt", {"a", "bb", "", "c"}},
      {"cr.txt", {"a", "b"}},
      {"crlf.txt", {"a", "b"}},
      {"crcrlf.txt", {"a", "", "b"}},
      {"crlf_only.txt", {}},
      {"chunk_border.txt", {std::string(255, 'x'), "tail"}},
      {"nul.txt", {"ab", "cd", "ef"}},
      {"long_line.txt", {longLine, "z"}},
  };
  for (const Case &c : cases) {
    TMFile f;
    f.SetPath(Fixture(c.file));
    f.SetReadOnly(true);
    f.Open();
    std::vector<std::string> got;
    std::string line;
    while (f.ReadLine(line, "\r\n")) {
      got.push_back(line);
      ASSERT_LT(got.size(), 10u);
    }
    EXPECT_EQ(got, c.lines) << c.file;
    EXPECT_EQ(line, "");
  }
}

TEST(FileLines, ReadingLeavesThePositionAfterTheLineEnd)
{
  TMFile f;
  f.SetPath(Fixture("chunk_border.txt"));
  f.SetReadOnly(true);
  f.Open();
  std::string line;
  ASSERT_TRUE(f.ReadLine(line, "\r\n"));
  EXPECT_EQ(f.GetPointer(), 257u);
  char buf[4];
  EXPECT_EQ(f.Read(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "tail");
  f.SetPointer(250);
  ASSERT_TRUE(f.ReadLine(line, "\n"));  // CR alone is no terminator here
  EXPECT_EQ(line, "xxxxx\r");
  EXPECT_EQ(f.GetSize(), 261u);
}

// Lines of a file larger than the read buffer, a CR LF split by its border
// included, and a write after them lands where the last line ended.
TEST(FileLines, LinesAcrossTheReadBufferAndAWriteAfterThem)
{
  hlvtest::TempDir dir;
  const std::string path = dir.Path() + "/duzy.txt";
  std::vector<std::string> expected;
  std::string data;
  for (int i = 0; data.size() < 65535 - 40; ++i) {
    expected.push_back(std::string(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26)));
    data += expected.back() + (i % 3 == 0 ? "\n" : "\r\n");
  }
  expected.push_back(std::string(65535 - data.size(), 'q'));  // its CR is the buffer's last byte
  data += expected.back() + "\r\n";
  for (int i = 0; i < 5000; ++i) {
    expected.push_back("w" + std::to_string(i));
    data += expected.back() + "\r\n";
  }
  WriteAll(path, data);
  TMFile f;
  f.SetPath(path);
  f.Open();
  std::vector<std::string> got;
  std::string line;
  for (size_t i = 0; i + 1 < expected.size() && f.ReadLine(line, "\r\n"); ++i) got.push_back(line);
  expected.pop_back();
  EXPECT_TRUE(got == expected);
  const uint64_t at = data.size() - std::string("w4999\r\n").size();
  EXPECT_EQ(f.GetPointer(), at);
  f.Write("X", 1);
  f.Close();
  EXPECT_EQ(ReadAll(path), data.substr(0, at) + "X" + data.substr(at + 1));
}

TEST(FileErrors, StateAndSystemFailuresChainAsTheyShould)
{
  hlvtest::TempDir dir;
  std::string path = dir.Path() + "/a.txt";

  TMFile f;
  f.SetName("PlikImp");
  EXPECT_EQ(FileErrorChain([&] { f.Write("x", 1); }, 109), (std::vector<std::string>{"F/109", "F/101"}));
  EXPECT_EQ(FileErrorChain([&] { char c; f.Read(&c, 1); }, 111), (std::vector<std::string>{"F/111", "F/101"}));
  EXPECT_EQ(FileErrorChain([&] { f.SetPointer(0); }, 108), (std::vector<std::string>{"F/108", "F/101"}));
  EXPECT_EQ(f.GetPointer(), 0u);
  EXPECT_EQ(f.GetSize(), 0u);

  // A missing file opened read-only: the system's "not found" as the cause.
  f.SetPath(dir.Path() + "/missing.txt");
  f.SetReadOnly(true);
  try {
    f.Open();
    FAIL();
  } catch (const EMFileError &e) {
    EXPECT_EQ(e.GetCode(), "F/104");
    EXPECT_EQ(e.GetDescription(),
              "Type: TMFile\r\nObject: PlikImp\r\nPath: " + dir.Path() + "/missing.txt\r\nBłąd otwarcia pliku.");
    ASSERT_EQ(e.GetTopicCount(), 2);
    EXPECT_EQ(e.GetTopics(1)->GetCode(), "L/2");
    EXPECT_NE(e.GetTopics(1)->GetDescription().find("API Function: CreateFile\r\nMessage: " + SysErrorMessage(2)),
              std::string::npos);
  }
  EXPECT_FALSE(f.GetActive());

  WriteAll(path, "old content");
  f.SetPath(path);
  f.Open();
  f.SetPath(path);  // the same path is accepted while open
  EXPECT_EQ(FileErrorChain([&] { f.SetPath(path + "x"); }, 105), (std::vector<std::string>{"F/105", "F/103"}));
  EXPECT_EQ(FileErrorChain([&] { f.SetReadOnly(false); }, 106), (std::vector<std::string>{"F/106", "F/103"}));
  EXPECT_EQ(FileErrorChain([&] { f.SetRandomAccess(true); }, 107), (std::vector<std::string>{"F/107", "F/103"}));
  EXPECT_EQ(FileErrorChain([&] { f.Write("x", 1); }, 109), (std::vector<std::string>{"F/109", "F/102"}));
  EXPECT_EQ(FileErrorChain([&] { f.Flush(); }, 112), (std::vector<std::string>{"F/112", "F/102"}));
  EXPECT_EQ(FileErrorChain([&] { f.SetEof(); }, 113), (std::vector<std::string>{"F/113", "F/102"}));
  EXPECT_TRUE(f.GetActive());  // a failure keeps the state
  f.Close();

  // A write the system refuses: the device is full.
  TMFile full;
  full.SetPath("/dev/full");
  full.Open();
  std::vector<std::string> chain = FileErrorChain([&] { full.Write("abc", 3); }, 109);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[1], "L/" + std::to_string(ENOSPC));

  // A flush the system refuses at the close: the file is closed all the same
  // and the caller is told, so nothing takes the file as written.
  TMFile unsynced;
  unsynced.SetPath("/dev/null");
  unsynced.Open();
  unsynced.Write("abc", 3);
  chain = FileErrorChain([&] { unsynced.Close(); }, 112);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[1], "L/" + std::to_string(EINVAL));
  EXPECT_FALSE(unsynced.GetActive());
}

TEST(FileAccess, ReadWriteKeepsContentAndDestructionCloses)
{
  hlvtest::TempDir dir;
  std::string path = dir.Path() + "/b.txt";
  WriteAll(path, "12345");
  {
    auto f = std::make_unique<TMFile>(nullptr);
    f->SetPath(path);
    f->Open();
    EXPECT_EQ(f->GetSize(), 5u);
    f->SetPointer(5);
    f->WriteLine("ab", "\r\n");
    f->SetPointer(2);
    f->SetEof();
    f->Write("Z", 1);
    f->Write("ignored", 0);
  }
  EXPECT_EQ(ReadAll(path), "12Z");
  TMFile created;
  created.SetPath(dir.Path() + "/new.txt");
  created.Open();
  EXPECT_TRUE(FileExists(dir.Path() + "/new.txt"));
}

TEST(FileStrings, WholeFileOperations)
{
  hlvtest::TempDir dir;
  std::string path = dir.Path() + "/s.txt";
  TStringList l;
  WriteAll(path, "a\n\rb");
  TMFile::ReadStringsFromFile(path, &l, 0);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Strings(1), "");
  EXPECT_EQ(l.Strings(2), "b");
  WriteAll(path, "a\r\n");
  TMFile::ReadStringsFromFile(path, &l, 4096);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l.Strings(0), "a");
  // A CR LF pair across the border of two 64-byte chunks ends one line.
  WriteAll(path, std::string(63, 'q') + "\r\nw" + std::string(1, '\0') + "v");
  TMFile::ReadStringsFromFile(path, &l, 1);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Strings(0), std::string(63, 'q'));
  EXPECT_EQ(l.Strings(1), "w");
  EXPECT_EQ(l.Strings(2), "v");
  EXPECT_THROW(TMFile::ReadStringsFromFile(dir.Path() + "/none", &l, 10), EMFileError);

  TStringList out;
  out.Add(std::string(100, 'L'));
  out.Add("");
  out.Add("ąę");
  for (int i = 0; i < 50; ++i) out.Add("line " + std::to_string(i));
  std::string expect;
  for (int i = 0; i < out.Count(); ++i) expect += out.Strings(i) + "\r\n";
  for (int size : {0, -5, 10, 64, 70000}) {
    WriteAll(path, std::string(5000, '#'));  // a longer old content is cut
    TMFile::WriteStringsToFile(path, &out, size);
    EXPECT_EQ(ReadAll(path), expect) << size;
  }
}

class LogFile : public ::testing::Test
{
protected:
  hlvtest::TempDir dir;
  std::string path = dir.Path() + "/sql.log";
};

TEST_F(LogFile, PrefixIndentAndAppend)
{
  WriteAll(path, "old\r\n");
  TMLogfile log;
  EXPECT_EQ(log.GetDTFormat(), fmtDateTimeCompressed);
  EXPECT_EQ(FileErrorChain([&] { log.Log("x"); }, 101), (std::vector<std::string>{"F/101"}));
  log.SetPath(path);
  log.Open();
  log.Log("x\r\ny");
  log.Log("");
  log.Log("z\n");
  log.SetDTFormat(fmt4YDateTime);
  log.Log("w\rv");
  log.Close();
  std::string text = ReadAll(path);
  std::regex re(
      "old\r\n"
      "\\[[0-9A-F]{8}\\] [0-9]{17}> x\r\n {30}y\r\n"
      "\\[[0-9A-F]{8}\\] [0-9]{17}> z\r\n"
      "\\[[0-9A-F]{8}\\] [0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9:]{8}> w\r\n {32}v\r\n");
  EXPECT_TRUE(std::regex_match(text, re)) << text;
  char id[16];
  std::snprintf(id, sizeof id, "[%08X]", GetCurrentThreadId());
  EXPECT_EQ(text.substr(5, 10), id);
}

TEST_F(LogFile, FourThreadsNeverInterleave)
{
  const int threads = 4, messages = 1000;
  std::vector<uint32_t> ids(threads);
  {
    TMLogfile log;
    log.SetPath(path);
    log.Open();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        ids[t] = GetCurrentThreadId();
        for (int i = 0; i < messages; ++i)
          log.Log("watek " + std::to_string(t) + " komunikat " + std::to_string(i) + "\r\ndalszy ciag " +
                  std::to_string(t) + "/" + std::to_string(i));
      });
    for (auto &th : pool) th.join();
  }
  std::string text = ReadAll(path);
  std::regex first("\\[([0-9A-F]{8})\\] [0-9]{17}> watek ([0-9]) komunikat ([0-9]+)");
  std::regex second(" {30}dalszy ciag ([0-9])/([0-9]+)");
  std::vector<int> next(threads, 0);
  std::istringstream in(text);
  std::string a, b;
  int count = 0;
  while (std::getline(in, a)) {
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.back(), '\r');
    a.pop_back();
    ASSERT_TRUE(std::getline(in, b));
    b.pop_back();
    std::smatch m1, m2;
    ASSERT_TRUE(std::regex_match(a, m1, first)) << a;
    ASSERT_TRUE(std::regex_match(b, m2, second)) << b;
    int t = std::stoi(m1[2]), i = std::stoi(m1[3]);
    ASSERT_EQ(std::stoi(m2[1]), t);
    ASSERT_EQ(std::stoi(m2[2]), i);
    char id[9];
    std::snprintf(id, sizeof id, "%08X", ids[t]);
    ASSERT_EQ(m1[1].str(), id);
    ASSERT_EQ(i, next[t]++);
    ++count;
  }
  EXPECT_EQ(count, threads * messages);
}

}  // namespace
