#include "library/print/Mprnproj.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "PrintTestUtil.h"
#include "library/core/Mfierror.h"
#include "library/print/Mprnstrm.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

// The error of a project file that another opener holds.
bool Busy(const EMFileError &e)
{
  return e.FileErrorCode == 104 && e.GetTopicCount() == 2 &&
         e.GetTopics(1)->GetCode() == "L/" + std::to_string(EBUSY);
}

class PrintProject : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A folder of the test's own: one a crashed run left holds files of its own.
    Own = std::make_unique<hlvtest::TempDir>();
    Dir = Own->Path();
    Path = Dir + "/projekt.q5p";
    Project.SetPath(Path);
  }
  void TearDown() override { Own.reset(); }

  std::string File() const
  {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void SetFile(const std::string &data) const
  {
    std::ofstream(Path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  std::vector<std::string> Names()
  {
    TStringList l;
    Project.ReadBandNames(&l);
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l.Get(i));
    return out;
  }
  // A band told apart by its first column's width.
  static std::unique_ptr<TMPrintBand> Band(int width)
  {
    auto b = std::make_unique<TMPrintBand>(nullptr);
    b->Columns()->Add()->SetWidth(width);
    return b;
  }
  int WidthOf(const std::string &name)
  {
    TMPrintBand b(nullptr);
    Project.ReadBand(&b, name, true);
    return b.Columns()->GetColumns(0)->Width();
  }

  std::unique_ptr<hlvtest::TempDir> Own;
  std::string Dir, Path;
  TMPrintProject Project;
};

TEST_F(PrintProject, ByteLayoutOfARecord)
{
  auto band = Band(321);
  const std::string stream = WriteBandStream(band.get());
  Project.WriteBand(band.get(), "Nag\xB3\xF3wek");
  const std::string file = File();
  EXPECT_EQ(file.size(), 17 + 18 + stream.size() + 2);
  char size[9];
  std::snprintf(size, sizeof size, "%08zu", stream.size());
  EXPECT_EQ(file, "Do5DadidProject\r\n" + std::string(size) + "Naglowek\r\n" + stream + "\r\n");
  EXPECT_EQ(WidthOf("naglowek"), 321);
}

TEST_F(PrintProject, NamesAreNormalized)
{
  struct Case {
    std::string in, out;
  } cases[] = {{"Nag\xB3\xF3wek", "Naglowek"}, {"2kolumny", "_2kolumny"}, {"Stopka-1", "Stopka1"},
               {" \x8C" "ciana\t", "Sciana"}, {"----", ""}};
  for (const auto &c : cases) EXPECT_EQ(TMPrintProject::ValidateBandName(c.in), c.out) << c.in;
  auto band = Band(1);
  for (const char *n : {"Nag\xB3\xF3wek", "2kolumny", "Stopka-1"}) Project.WriteBand(band.get(), n);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Naglowek", "_2kolumny", "Stopka1"}));
}

TEST_F(PrintProject, RewritingABandMovesItToTheEnd)
{
  Project.WriteBand(Band(1).get(), "A");
  Project.WriteBand(Band(2).get(), "B");
  Project.WriteBand(Band(3).get(), "C");
  Project.WriteBand(Band(4).get(), "a");
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "a"}));
  EXPECT_EQ(WidthOf("A"), 4);
  EXPECT_EQ(WidthOf("C"), 3);
  EXPECT_TRUE(Project.DeleteBand("b"));
  EXPECT_FALSE(Project.DeleteBand("b"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "a"}));
}

TEST_F(PrintProject, DamagedRecordsEndTheScan)
{
  Project.WriteBand(Band(1).get(), "Jeden");
  Project.WriteBand(Band(2).get(), "Dwa");
  Project.WriteBand(Band(3).get(), "Trzy");
  std::string f = File();
  const size_t second = f.find("Dwa") - 8;
  f[second + 3] = 'x';  // the size field of the second record
  SetFile(f);
  EXPECT_EQ(Names(), std::vector<std::string>{"Jeden"});
  EXPECT_FALSE(Project.ReadBand(Band(0).get(), "Trzy", false));
  // Writing puts the new record after the last readable one and keeps the
  // damaged record and what follows it.
  const std::string tail = f.substr(second);
  Project.WriteBand(Band(4).get(), "Cztery");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Jeden", "Cztery"}));
  EXPECT_EQ(WidthOf("Cztery"), 4);
  EXPECT_EQ(File().substr(File().size() - tail.size()), tail);
}

// A project file with two bands, then a record whose size field is damaged
// and one more band behind it.
class DamagedProject : public PrintProject
{
protected:
  void SetUp() override
  {
    PrintProject::SetUp();
    std::ifstream in(std::string(HLV_FIXTURES_DIR) + "/print/projekt_uszkodzony.q5p", std::ios::binary);
    Original = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    SetFile(Original);
    Tail = Original.substr(Original.find("0000x054"));
  }
  std::string Original, Tail;
};

TEST_F(DamagedProject, SavingAllBandsReplacesTheFileOnlyWhenEveryBandIsWritten)
{
  Project.LoadAllBands();
  ASSERT_EQ(Project.GetBandCount(), 2);
  Project.CreateBand()->Columns()->Add()->SetWidth(7);  // no name: it cannot be stored
  EXPECT_EQ(PrintCode([&] { Project.SaveAllBands(); }), 963);
  EXPECT_EQ(File(), Original);

  Project.SetBandNames(2, "Nowy");
  Project.DestroyBand(0);
  Project.SaveAllBands();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Stopka", "Nowy"}));
  EXPECT_EQ(WidthOf("Nowy"), 7);
  // What the program cannot read is kept behind the bands.
  EXPECT_EQ(File().substr(File().size() - Tail.size()), Tail);
  // No file but the project is left in its folder, hidden ones included.
  std::vector<std::string> left;
  for (const auto &e : std::filesystem::directory_iterator(Dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"projekt.q5p"});
}

TEST_F(DamagedProject, RemovingABandKeepsWhatTheProgramCannotRead)
{
  EXPECT_FALSE(Project.DeleteBand("Brak"));
  EXPECT_EQ(File(), Original);  // nothing removed, nothing cut
  EXPECT_TRUE(Project.DeleteBand("Naglowek"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Stopka"});
  EXPECT_EQ(File(), Original.substr(0, 17) + Original.substr(17 + 18 + 54 + 2));
  EXPECT_EQ(File().substr(File().size() - Tail.size()), Tail);
}

TEST_F(DamagedProject, ARecordWhoseNameIsNothingIsKeptUnread)
{
  // A name of no letters normalises to nothing and could not be stored
  // again: it ends the readable part like a damaged record.
  const std::string damaged = "00000001!!!\r\nx\r\n";
  SetFile("Do5DadidProject\r\n" + damaged);
  EXPECT_EQ(Names().size(), 0u);
  Project.WriteBand(Band(4).get(), "A");
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
  EXPECT_EQ(WidthOf("A"), 4);
  EXPECT_EQ(File().substr(File().size() - damaged.size()), damaged);

  // Behind readable bands, and in front of one more: removing and saving
  // all bands work and keep it too.
  const std::string tail = damaged + Original.substr(17);
  SetFile(Original.substr(0, Original.find("0000x054")) + tail);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Naglowek", "Stopka"}));
  EXPECT_TRUE(Project.DeleteBand("Stopka"));
  Project.LoadAllBands();
  Project.SaveAllBands();
  EXPECT_EQ(Names(), std::vector<std::string>{"Naglowek"});
  EXPECT_EQ(File().substr(File().size() - tail.size()), tail);
}

TEST_F(PrintProject, ShortLastStreamIsListedButNotRead)
{
  Project.WriteBand(Band(1).get(), "Jeden");
  Project.WriteBand(Band(2).get(), "Dwa");
  std::string f = File();
  SetFile(f.substr(0, f.size() - 10));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Jeden", "Dwa"}));
  auto target = Band(77);
  EXPECT_FALSE(Project.ReadBand(target.get(), "Dwa", false));
  EXPECT_EQ(PrintCode([&] { Project.ReadBand(target.get(), "dwa", true); }), 962);
  EXPECT_EQ(target->Columns()->GetColumns(0)->Width(), 77);  // left as it was
  EXPECT_EQ(WidthOf("Jeden"), 1);
}

TEST_F(PrintProject, RejectedStreamLeavesTheTargetBandAsItWas)
{
  Project.WriteBand(Band(1).get(), "Jeden");
  std::string f = File();
  f[f.find("TPF0") + 3] = '1';
  SetFile(f);
  auto target = Band(77);
  bool placed = false;
  target->OnPlacement = [&](TMPrintBand *, TMPrintDocument *, const TMPrintRecordDescription &) { placed = true; };
  EXPECT_FALSE(Project.ReadBand(target.get(), "Jeden", false));
  EXPECT_EQ(target->Columns()->Count(), 1);
  EXPECT_EQ(target->Columns()->GetColumns(0)->Width(), 77);
  EXPECT_TRUE(static_cast<bool>(target->OnPlacement));
}

TEST_F(PrintProject, HeaderChecks)
{
  Project.WriteBand(Band(5).get(), "A");
  const std::string body = File().substr(17);
  SetFile("DO5DADIDPROJECT\r\n" + body);
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
  SetFile("Do5DadidProject v2\r\n" + body);
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
  // Writing into such a file keeps its header line and its bands.
  Project.WriteBand(Band(6).get(), "B");
  EXPECT_EQ(File().substr(0, 20), "Do5DadidProject v2\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  // Any other file is refused and left whole.
  const std::string foreign = "Zestawienie sprzedazy\r\nwiersz 1\r\n";
  SetFile(foreign);
  EXPECT_EQ(PrintCode([&] { Names(); }), 961);
  EXPECT_EQ(PrintCode([&] { Project.WriteBand(Band(1).get(), "A"); }), 961);
  EXPECT_EQ(File(), foreign);
}

TEST_F(PrintProject, ANameThatNormalizesToNothingChangesNothing)
{
  Project.WriteBand(Band(1).get(), "A");
  const std::string before = File();
  try {
    Project.WriteBand(Band(2).get(), "----");
    FAIL() << "no error";
  } catch (const EMPrintError &e) {
    EXPECT_EQ(e.Code, 963);
    EXPECT_EQ(e.Text, Path);
  }
  EXPECT_EQ(File(), before);
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

TEST_F(PrintProject, MissingFiles)
{
  EXPECT_EQ(Names().size(), 0u);
  EXPECT_FALSE(Project.DeleteBand("A"));
  try {
    Project.ReadBand(Band(1).get(), "A", false);
    FAIL() << "no error";
  } catch (const EMFileError &e) {
    EXPECT_EQ(e.FileErrorCode, 104);
    EXPECT_FALSE(Busy(e));
    ASSERT_EQ(e.GetTopicCount(), 2);
    EXPECT_EQ(e.GetTopics(1)->GetCode(), "L/" + std::to_string(ENOENT));
  }
}

TEST_F(PrintProject, BandsInMemory)
{
  for (int i = 0; i < 4; ++i) Project.CreateBand()->Columns()->Add()->SetWidth(10 + i);
  Project.SetBandNames(0, "KOLUMNA");
  EXPECT_EQ(PrintCode([&] { Project.SetBandNames(1, "kolumna"); }), 964);
  Project.SetBandNames(1, "");
  Project.SetBandNames(2, "");
  Project.SetBandNames(3, "Stopka");
  EXPECT_EQ(Project.FindBand(" stopka "), Project.GetBands(3));
  EXPECT_EQ(Project.FindBand(""), nullptr);
  EXPECT_EQ(PrintCode([&] { Project.BandByName("Brak"); }), 965);
  Project.ExchangeBands(-3, 99);
  EXPECT_EQ(Project.GetBandNames(0), "Stopka");
  EXPECT_EQ(Project.GetBandNames(3), "KOLUMNA");
  Project.ExchangeBands(2, 2);
  Project.SetBandNames(1, "Srodek");
  Project.SetBandNames(2, "Dol");
  Project.SaveAllBands();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Stopka", "Srodek", "Dol", "KOLUMNA"}));
  TMPrintProject other;
  other.SetPath(Path);
  other.LoadAllBands();
  ASSERT_EQ(other.GetBandCount(), 4);
  EXPECT_EQ(other.GetBandNames(3), "KOLUMNA");
  EXPECT_EQ(other.GetBands(3)->Columns()->GetColumns(0)->Width(), 10);
  other.DestroyBand(0);
  EXPECT_EQ(other.GetBandCount(), 3);
}

// A designer link that runs a second project's operations while the first
// one is reading the file.
struct TWhileReading : TMPrintBandEditorLink {
  std::function<void()> Action;
  void InvalidateItem(TCollectionItem *) override
  {
    if (Action) std::exchange(Action, nullptr)();
  }
};

TEST_F(PrintProject, ReadersShareTheFileAndAWriterHasItAlone)
{
  Project.WriteBand(Band(1).get(), "A");
  TMPrintProject second;
  second.SetPath(Path);
  int otherReader = -1;
  bool writerFailed = false;
  TWhileReading link;
  link.Action = [&] {
    TStringList names;
    otherReader = second.ReadBandNames(&names);
    try {
      second.WriteBand(Band(2).get(), "B");
    } catch (const EMFileError &) {
      writerFailed = true;
    }
  };
  auto target = std::make_unique<TMPrintBand>(nullptr);
  target->Editor = &link;
  EXPECT_TRUE(Project.ReadBand(target.get(), "A", true));
  target->Editor = nullptr;
  EXPECT_EQ(otherReader, 1);
  EXPECT_TRUE(writerFailed);
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
  // While another program writes (it holds the file alone), reading fails.
  const int fd = ::open(Path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  try {
    Names();
    FAIL() << "no error";
  } catch (const EMFileError &e) {
    EXPECT_TRUE(Busy(e));
  }
  ::close(fd);
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

// Two programs writing one file side by side: a writer that finds the file
// busy tries again, and no band either of them stored is lost.
TEST_F(PrintProject, WritersSideBySideLoseNoBand)
{
  constexpr int kBands = 60;
  auto band = Band(1);  // made here: the writers only stream it
  auto writer = [&](const std::string &prefix) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    TMPrintProject project;
    project.SetPath(Path);
    for (int i = 0; i < kBands; ++i) {
      band->Columns()->GetColumns(0)->SetWidth(i);
      for (;;) {
        try {
          project.WriteBand(band.get(), prefix + std::to_string(i));
          break;
        } catch (const EMFileError &e) {
          if (!Busy(e)) _exit(1);
        } catch (...) {
          _exit(1);
        }
      }
    }
    _exit(0);
  };
  const pid_t writers[] = {writer("A"), writer("B")};
  for (const pid_t pid : writers) {
    int status = -1;
    EXPECT_TRUE(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << pid << " " << status;
  }
  const std::vector<std::string> names = Names();
  std::vector<std::string> lost;
  for (const char *prefix : {"A", "B"})
    for (int i = 0; i < kBands; ++i)
      if (std::find(names.begin(), names.end(), prefix + std::to_string(i)) == names.end())
        lost.push_back(prefix + std::to_string(i));
  EXPECT_EQ(lost, std::vector<std::string>{});
  EXPECT_EQ(names.size(), 2u * kBands);
  EXPECT_EQ(WidthOf("A" + std::to_string(kBands - 1)), kBands - 1);
}

// Another program writing the file (it holds it alone) or reading it: every
// writer here is told the file is busy, in the error's own text, and the file
// stays as it was.
TEST_F(PrintProject, AWriterFindingTheFileHeldByAnotherProgramIsToldItIsBusy)
{
  Project.WriteBand(Band(1).get(), "A");
  const std::string before = File();
  for (const int lock : {LOCK_EX, LOCK_SH}) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = fork();
    if (other == 0) {
      const int fd = ::open(Path.c_str(), O_RDONLY);
      char c = fd >= 0 && ::flock(fd, lock) == 0 ? 'y' : 'n';
      if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) < 0) _exit(1);
      _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const std::pair<const char *, std::function<void()>> writes[] = {
        {"WriteBand", [&] { Project.WriteBand(Band(2).get(), "B"); }},
        {"DeleteBand", [&] { Project.DeleteBand("A"); }},
        {"SaveAllBands", [&] {
           TMPrintProject p;
           p.SetPath(Path);
           p.CreateBand();
           p.SetBandNames(0, "C");
           p.SaveAllBands();
         }}};
    for (const auto &[what, write] : writes) {
      try {
        write();
        ADD_FAILURE() << what << " " << lock << ": no error";
      } catch (const EMFileError &e) {
        EXPECT_TRUE(Busy(e)) << what << " " << lock;
        ASSERT_EQ(e.GetTopicCount(), 2);
        const std::string cause = e.GetTopics(1)->GetDescription();
        EXPECT_NE(cause.find("API Function: CreateFile"), std::string::npos) << cause;
        EXPECT_NE(cause.find("Message: " + SysErrorMessage(EBUSY)), std::string::npos) << cause;
      }
    }
    EXPECT_EQ(::write(done[1], "x", 1), 1);
    int status = -1;
    EXPECT_EQ(::waitpid(other, &status, 0), other);
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    EXPECT_EQ(File(), before);
  }
  Project.WriteBand(Band(2).get(), "B");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
}

// A writer killed before its rename leaves its hidden file beside the
// project; the next writer removes it. A file of a writer that lives, or a
// name that is not a writer's, stays.
TEST_F(PrintProject, TheNextWriterRemovesADeadWritersLeftover)
{
  const std::string prefix = Dir + "/.~projekt.q5p.";
  const pid_t dead = fork();
  if (dead == 0) {
    std::ofstream(prefix + std::to_string(getpid()) + "-0~") << "half a project";
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(dead, &status, 0), dead);
  const std::string leftover = prefix + std::to_string(dead) + "-0~";
  ASSERT_TRUE(FileExists(leftover));
  const std::vector<std::string> kept = {
      prefix + std::to_string(getpid()) + "-7~",         // this process writes on
      prefix + "1-3~",                                   // init, which lives
      prefix + std::to_string(dead) + "-x~",             // not a writer's name
      prefix + std::to_string(dead) + "-0",              //
      Dir + "/.~inny.q5p." + std::to_string(dead) + "-0~",  // another file's
  };
  for (const std::string &f : kept) std::ofstream(f) << "x";
  Project.WriteBand(Band(1).get(), "A");
  EXPECT_FALSE(FileExists(leftover));
  for (const std::string &f : kept) EXPECT_TRUE(FileExists(f)) << f;
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

// All bands of a project read together draw on one budget of pixels: a
// small picture in one band and a JPEG header just under the bound in the
// next are too many together, though each band reads on its own (the large
// one, refused from its header, costs nothing).
TEST_F(PrintProject, AllBandsReadTogetherShareOnePictureBudget)
{
  std::ifstream in(std::string(HLV_FIXTURES_DIR) + "/print/naglowek_8366x8366.jpg", std::ios::binary);
  const std::string jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string file = "Do5DadidProject\r\n";
  for (const auto &[name, stream] :
       {std::pair{std::string("Maly"), BandWithPictures({{"TBitmap", BitmapImage(120, 120)}})},
        std::pair{std::string("Duzy"), BandWithPictures({{"TJPEGImage", jpeg}})}}) {
    char size[9];
    std::snprintf(size, sizeof size, "%08zu", stream.size());
    file += size + name + "\r\n" + stream + "\r\n";
  }
  SetFile(file);
  const int result = hlvtest::RunWithMemoryCap(size_t(768) << 20, [&] {
    TMPrintProject p;
    p.SetPath(Path);
    return PrintCode([&] { p.LoadAllBands(); }) == 962 && p.GetBandCount() == 2 &&
                   p.GetBands(0)->Fields()->GetFields(0)->Picture()->Width() == 120
               ? 0
               : 1;
  });
  EXPECT_EQ(result, 0);
  TMPrintBand small(nullptr);
  EXPECT_TRUE(Project.ReadBand(&small, "Maly", true));
}

TEST_F(PrintProject, ShowBandEditorWithoutADesignerAbortsSilently)
{
  // The designer another test of the process installed is put back after.
  auto Installed = TMPrintProject::BandEditorRunner;
  auto PutBack = ScopeExit([&] { TMPrintProject::BandEditorRunner = Installed; });
  TMPrintProject::BandEditorRunner = nullptr;
  auto band = Band(1);
  band->Modified = true;
  EXPECT_THROW(Project.ShowBandEditor(band.get()), EAbort);
  EXPECT_FALSE(band->Modified);
  TMPrintProject::BandEditorRunner = [](TMPrintBand *b, TMPrintProject *) { b->Columns()->Add(); };
  EXPECT_TRUE(Project.ShowBandEditor(band.get()));
}

} // namespace
