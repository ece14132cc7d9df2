#include "library/data/Qelback.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/data/Mdataset.h"
#include "library/data/Mdterror.h"
#include "tests/support/TestEnv.h"

namespace {

using Fields = std::vector<std::pair<std::string, TMFieldType>>;

std::unique_ptr<TMDataSet> MakeDataSet(const Fields& fields, bool open = true) {
  auto ds = std::make_unique<TMDataSet>();
  for (const auto& f : fields) {
    TMField* field = ds->Fields()->Add();
    field->SetName(f.first);
    field->SetType(f.second);
  }
  if (open) ds->Open();
  return ds;
}

int DataCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const EMDataError& e) {
    return e.Code;
  }
  return 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A text holding every byte 0x00..0x0F, the separators of the format and
// Polish letters (CP1250).
std::string AwkwardText(int i) {
  std::string s = "Żółć-" + std::to_string(i) + " ";
  for (int c = 0; c < 16; ++c) s += static_cast<char>(c);
  s += "\x01\x02\x03\x04\x05 ąęśźńŁ";
  return s.substr(0, s.size() - static_cast<size_t>(i % 5));
}

// Products: every field type, nulls spread over the columns.
std::unique_ptr<TMDataSet> Products(int rows) {
  auto ds = MakeDataSet({{"Kod", mftString},
                         {"Ilosc", mftInteger},
                         {"Cena", mftFloat},
                         {"Wartosc", mftExtended},
                         {"Data", mftDateTime}});
  for (int i = 0; i < rows; ++i) {
    ds->Append();
    if (i % 7 != 3) ds->FieldByName("Kod")->SetAsString(AwkwardText(i));
    if (i % 5 != 1) ds->FieldByName("Ilosc")->SetAsInteger(i * 1000 - 50000 + (i == 9 ? INT32_MIN + 50000 : 0));
    if (i % 6 != 2) ds->FieldByName("Cena")->SetAsFloat(i * 0.25 - 3.5);
    if (i % 4 != 0) ds->FieldByName("Wartosc")->SetAsExtended(1234567.125L * i - 0.0625L);
    if (i % 3 != 0)
      ds->FieldByName("Data")->SetAsDateTime(
          EncodeDateTime(2024, 2, 29, static_cast<uint16_t>(i % 24), 45, 59, static_cast<uint16_t>(i % 1000)));
  }
  return ds;
}

std::unique_ptr<TMDataSet> Customers(int rows) {
  auto ds = MakeDataSet({{"Nazwa", mftString}, {"Id", mftInteger}, {"Limit", mftFloat}});
  for (int i = 0; i < rows; ++i) {
    ds->Append();
    ds->FieldByName("Nazwa")->SetAsString("Kontrahent \"Łódź\" nr " + std::to_string(i) + "\r\nlinia 2");
    ds->FieldByName("Id")->SetAsInteger(i);
    if (i % 2) ds->FieldByName("Limit")->SetAsFloat(1e6 + i);
  }
  return ds;
}

std::unique_ptr<TMDataSet> Documents(int rows) {
  auto ds = MakeDataSet({{"Wystawiono", mftDateTime}, {"Numer", mftString}, {"Kwota", mftExtended}});
  for (int i = 0; i < rows; ++i) {
    ds->Append();
    ds->FieldByName("Numer")->SetAsString(i % 9 ? "FV/" + std::to_string(i) + "/2025" : "");
    ds->FieldByName("Wystawiono")->SetAsDateTime(EncodeDate(2025, 1, 1) + i * 0.5);
    if (i % 8) ds->FieldByName("Kwota")->SetAsExtended(-0.5L * i);
  }
  return ds;
}

// Every row as text, null marked, for comparisons.
std::vector<std::string> Rows(TMCustomDataSet& ds) {
  std::vector<std::string> rows;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    std::string row;
    for (int i = 0; i < ds.GetFieldCount(); ++i) {
      TMField* f = ds.Fields()->GetFields(i);
      row += f->FieldName() + "=";
      if (f->GetIsNull()) {
        row += "<null>";
      } else {
        switch (f->DataType()) {
          case mftInteger: row += std::to_string(f->GetAsInteger()); break;
          case mftFloat: row += std::to_string(f->GetAsFloat()); break;
          case mftExtended: {
            char b[64];
            snprintf(b, sizeof b, "%.6Lf", f->GetAsExtended());
            row += b;
            break;
          }
          case mftDateTime: {
            char b[64];
            snprintf(b, sizeof b, "%.9f", double(f->GetAsDateTime()));
            row += b;
            break;
          }
          default: row += f->GetAsString(); break;
        }
      }
      row += "|";
    }
    rows.push_back(row);
  }
  return rows;
}

class Backup : public ::testing::Test {
protected:
  std::string Path(const std::string& name) { return dir.Path() + "/" + name; }

  // Writes every row of the dataset as blocks of the type; returns the count.
  static int WriteDataSet(TMBackup& b, const std::string& type, TMCustomDataSet& ds) {
    int blocks = 0;
    ds.First();
    while (b.WriteBlock(type, &ds)) ++blocks;
    EXPECT_TRUE(ds.Eof());
    return blocks;
  }

  // Reads every block of the type into a dataset opened from the file.
  static std::unique_ptr<TMDataSet> Restore(TMBackup& b, const std::string& type, int* blocks = nullptr) {
    auto ds = std::make_unique<TMDataSet>();
    int n = 0;
    while (b.ReadBlock(type, n, ds.get(), false, false)) ++n;
    if (blocks) *blocks = n;
    return ds;
  }

  std::string WriteSample(const std::string& name, int blockSize = 1024) {
    TMBackup b(nullptr);
    b.SetPath(Path(name));
    TMBackupHeader h;
    h.BlockSize = blockSize;
    b.BeginBackup(h);
    auto p = Products(40);
    auto c = Customers(30);
    WriteDataSet(b, "Towary", *p);
    WriteDataSet(b, "Kontrahenci", *c);
    int count;
    TDateTime elapsed;
    b.EndBackup(count, elapsed, true);
    return Path(name);
  }

  hlvtest::TempDir dir;
};

TEST_F(Backup, ThreeDatasetsRoundTripOverManyBlocks) {
  auto products = Products(60);
  auto customers = Customers(90);
  auto documents = Documents(80);
  TMBackup b(nullptr);
  b.SetPath(Path("full.bak"));
  TMBackupHeader h;
  h.BlockSize = 1024;
  h.Comment = " Kopia\r\n zapasowa ";
  h.User = "Łukasz";
  h.Params[2] = "trzeci";
  b.BeginBackup(h);
  EXPECT_EQ("Kopia zapasowa", h.Comment);  // validated in place
  std::string unfinished = ReadAll(Path("full.bak"));
  int pBlocks = WriteDataSet(b, "Towary", *products);
  int cBlocks = WriteDataSet(b, "Kontrahenci", *customers);
  int dBlocks = WriteDataSet(b, "Dokumenty", *documents);
  EXPECT_GT(pBlocks, 2);
  EXPECT_GT(cBlocks, 2);
  EXPECT_GT(dBlocks, 2);
  std::string beforeEnd = ReadAll(Path("full.bak"));
  int count = 0;
  TDateTime elapsed;
  b.EndBackup(count, elapsed, true);
  EXPECT_EQ(pBlocks + cBlocks + dBlocks, count);
  EXPECT_FALSE(b.GetActive());

  // The finished header replaces the unfinished one in place.
  std::string finished = ReadAll(Path("full.bak"));
  ASSERT_EQ(beforeEnd.size(), finished.size());
  EXPECT_EQ(beforeEnd.substr(unfinished.size()), finished.substr(unfinished.size()));
  EXPECT_NE(std::string::npos, unfinished.find("\r\n<UNFINISHED FILE>\r\n"));
  char blocksLine[40];
  snprintf(blocksLine, sizeof blocksLine, "\r\nBlocks: %09d\r\n", count);
  EXPECT_EQ(finished.find(blocksLine), unfinished.find("\r\n<UNFINISHED FILE>\r\n"));
  EXPECT_NE(std::string::npos, finished.find("\r\nParam3: trzeci\r\n"));
  EXPECT_EQ(std::string::npos, finished.find("Param1:"));

  TMBackupHeader r;
  int blocks = 0;
  bool last = false;
  ASSERT_EQ(0, b.BeginRestore(r, blocks, last));
  EXPECT_EQ(count, blocks);
  EXPECT_TRUE(last);
  EXPECT_EQ(1024, r.BlockSize);
  EXPECT_EQ("Łukasz", r.User);
  EXPECT_EQ("Kopia zapasowa", r.Comment);
  EXPECT_EQ("trzeci", r.Params[2]);
  int headerErrors = -1, dataErrors = -1;
  EXPECT_EQ(count, b.CreateBlockIndex(headerErrors, dataErrors));
  EXPECT_EQ(0, headerErrors);
  EXPECT_EQ(0, dataErrors);
  for (int i = 0; i < count; ++i) EXPECT_EQ(i, b.GetBlockIndexNodes(i)->BlockNo);
  EXPECT_EQ(nullptr, b.GetBlockIndexNodes(count));

  int n = 0;
  auto rp = Restore(b, "towary", &n);
  EXPECT_EQ(pBlocks, n);
  EXPECT_EQ(Rows(*products), Rows(*rp));
  auto rc = Restore(b, " KONTRAHENCI ");
  EXPECT_EQ(Rows(*customers), Rows(*rc));
  auto rd = Restore(b, "Dokumenty");
  EXPECT_EQ(Rows(*documents), Rows(*rd));
  b.EndRestore();
  EXPECT_FALSE(b.GetActive());
}

TEST_F(Backup, FlippedDataByteSpoilsOnlyItsBlock) {
  std::string path = WriteSample("flip.bak");
  TMBackup b(nullptr);
  b.SetPath(path);
  TMBackupHeader h;
  int count;
  bool last;
  ASSERT_EQ(0, b.BeginRestore(h, count, last));
  int he, de;
  b.CreateBlockIndex(he, de);
  TMBackupIndexNode node = *b.GetBlockIndexNodes(1);
  ASSERT_EQ("Towary", node.DataType);
  b.EndRestore();

  std::string bytes = ReadAll(path);
  size_t pos = node.DataPos + static_cast<uint64_t>(node.DataSize) / 2;
  while (!isalpha(static_cast<unsigned char>(bytes[pos]))) ++pos;
  bytes[pos] ^= 0x20;
  WriteAll(path, bytes);

  ASSERT_EQ(0, b.BeginRestore(h, count, last));
  EXPECT_EQ(count, b.CreateBlockIndex(he, de));
  EXPECT_EQ(0, he + de);  // the index cannot see it
  auto ds = std::make_unique<TMDataSet>();
  EXPECT_TRUE(b.ReadBlock("Towary", 0, ds.get(), false, false));
  int rowsBefore = ds->GetCount();
  EXPECT_EQ(1307, DataCode([&] { b.ReadBlock("Towary", 1, ds.get(), false, false); }));
  EXPECT_EQ(rowsBefore, ds->GetCount());  // nothing of the spoilt block
  EXPECT_TRUE(b.GetActive());             // still restoring
  EXPECT_TRUE(b.ReadBlock("Towary", 2, ds.get(), false, false));
  EXPECT_GT(ds->GetCount(), rowsBefore);
}

TEST_F(Backup, WriterKilledMidwayLeavesAnUnfinishedFileWithReadableBlocks) {
  std::string path = Path("killed.bak");
  auto products = Products(3000);
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t pid = fork();
  if (pid == 0) {
    TMBackup b(nullptr);
    b.SetPath(path);
    TMBackupHeader h;
    h.BlockSize = 1024;
    b.BeginBackup(h);
    products->First();
    for (int i = 0; b.WriteBlock("Towary", products.get()); ++i)
      if (i == 5) {
        char c = 'R';
        ssize_t n = write(ready[1], &c, 1);
        (void)n;
      }
    for (;;) pause();  // killed before it could finish the file
  }
  char c;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  kill(pid, SIGKILL);
  int status;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  TMBackup b(nullptr);
  b.SetPath(path);
  TMBackupHeader h;
  int count = 0;
  bool last;
  EXPECT_EQ(2, b.BeginRestore(h, count, last));
  EXPECT_EQ(-1, count);
  int he, de;
  int found = b.CreateBlockIndex(he, de);
  ASSERT_GE(found, 6);
  EXPECT_EQ(0, he + de);
  auto ds = std::make_unique<TMDataSet>();
  int read = 0;
  for (int i = 0; i < found; ++i) {
    try {
      if (b.ReadBlock("Towary", i, ds.get(), false, false)) ++read;
    } catch (const EMDataError& e) {
      EXPECT_EQ(i, found - 1) << "only a block cut by the kill may be unreadable";
      EXPECT_EQ(1307, e.Code);
    }
  }
  EXPECT_GE(read, found - 1);
  // What was read is the source's beginning, row for row.
  std::vector<std::string> got = Rows(*ds), all = Rows(*products);
  ASSERT_LE(got.size(), all.size());
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(got.size())), got);
}

// A header whose block size no writer produces is reported invalid, and the
// reader keeps its buffers to the writer's range (it used to allocate
// whatever the header said).
TEST_F(Backup, HeaderWithImpossibleBlockSizeIsRefused) {
  std::string good = ReadAll(WriteSample("size.bak"));
  for (const char* size : {"2000000000", "-5", "0", "1048577"}) {
    std::string bytes = good;
    size_t at = bytes.find("Block size: 1024\r\n");
    ASSERT_NE(std::string::npos, at);
    bytes.replace(at, 16, std::string("Block size: ") + size);
    // Recompute the check so that only the size is wrong.
    size_t cs = bytes.find("Checksum: ");
    uint8_t check = 0;
    std::istringstream lines(bytes.substr(0, cs));
    std::string line;
    while (std::getline(lines, line)) TMBackup::ComputeHeaderChecksum(check, line);
    char hex[8];
    snprintf(hex, sizeof hex, "%02X", check);
    bytes.replace(cs + 10, 2, hex);
    WriteAll(Path("size.bak"), bytes);

    TMBackup b(nullptr);
    b.SetPath(Path("size.bak"));
    TMBackupHeader h;
    int count;
    bool last;
    EXPECT_EQ(1, b.BeginRestore(h, count, last)) << size;
    int he, de;
    EXPECT_GT(b.CreateBlockIndex(he, de), 0);
    auto ds = std::make_unique<TMDataSet>();
    EXPECT_TRUE(b.ReadBlock("Towary", 0, ds.get(), false, false)) << size;
    EXPECT_GT(ds->GetCount(), 0);
  }
}

TEST_F(Backup, HeaderChecksumAndValidation) {
  TMBackupHeader h;
  h.FileIndex = -3;
  h.BlockSize = 10;
  h.Incremental = false;
  h.PreviousBackup = TDateTime(5.0);
  h.Station = "\t Kasa\r1\n ";
  h.Validate();
  EXPECT_EQ(0, h.FileIndex);
  EXPECT_EQ(1024, h.BlockSize);
  EXPECT_EQ(0.0, double(h.PreviousBackup));
  EXPECT_EQ("Kasa1", h.Station);
  h.BlockSize = 5000000;
  h.Incremental = true;
  h.CurrentBackup = TDateTime(100.0);
  h.PreviousBackup = TDateTime(200.0);
  h.Validate();
  EXPECT_EQ(1048576, h.BlockSize);
  EXPECT_EQ(100.0, double(h.PreviousBackup));

  std::string good = ReadAll(WriteSample("check.bak"));
  TMBackup b(nullptr);
  b.SetPath(Path("check.bak"));
  TMBackupHeader r;
  int count;
  bool last;
  struct Case {
    std::string from, to;
    int status;
  };
  size_t cs = good.find("Checksum: ") + 10;
  std::string lower = good.substr(cs, 2);
  for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  for (const Case& c : {Case{"Program name: ", "Program name:X", 1},
                        Case{"Checksum: " + good.substr(cs, 2), "Checksum: " + lower, 0},
                        Case{"Checksum: ", "Checksun: ", 1}}) {
    std::string bytes = good;
    bytes.replace(bytes.find(c.from), c.from.size(), c.to);
    WriteAll(Path("check.bak"), bytes);
    EXPECT_EQ(c.status, b.BeginRestore(r, count, last)) << c.to;
    b.EndRestore();
  }
  WriteAll(Path("check.bak"), "ZI5ZOVE_BACKUP_FILX\r\n");
  EXPECT_EQ(1302, DataCode([&] { b.BeginRestore(r, count, last); }));
  EXPECT_FALSE(b.GetActive());
}

TEST_F(Backup, DamagedBlockLinesAreFoundAndSkipped) {
  std::string path = WriteSample("damaged.bak");
  TMBackup b(nullptr);
  b.SetPath(path);
  TMBackupHeader h;
  int count, he, de;
  bool last;
  b.BeginRestore(h, count, last);
  b.CreateBlockIndex(he, de);
  TMBackupIndexNode n1 = *b.GetBlockIndexNodes(1), n2 = *b.GetBlockIndexNodes(2);
  b.EndRestore();

  std::string bytes = ReadAll(path);
  // Block 1: a damaged header line (its check no longer matches).
  char& lineCheck = bytes[n1.DataPos - 3];
  lineCheck = lineCheck == '0' ? '1' : '0';
  // Block 2: a declared length that is too short.
  size_t line2 = n2.DataPos - n2.HeaderLine.size() - 2;
  char len[9];
  snprintf(len, sizeof len, "%08X", static_cast<unsigned>(n2.DataSize - 10));
  bytes.replace(line2 + 9, 8, len);
  WriteAll(path, bytes);

  EXPECT_EQ(0, b.BeginRestore(h, count, last));
  EXPECT_EQ(count, b.CreateBlockIndex(he, de));
  EXPECT_EQ(2, he);  // block 2's line check fails too, as its length changed
  EXPECT_EQ(1, de);
  TMBackupIndexNode* d1 = b.GetBlockIndexNodes(1);
  TMBackupIndexNode* d2 = b.GetBlockIndexNodes(2);
  EXPECT_TRUE(d1->HeaderError);
  EXPECT_FALSE(d1->DataError);
  EXPECT_TRUE(d2->DataError);
  EXPECT_EQ(n2.DataSize, d2->DataSize);  // measured to the next block
  auto ds = std::make_unique<TMDataSet>();
  EXPECT_EQ(1305, DataCode([&] { b.ReadBlock("Towary", 1, ds.get(), false, true); }));
  EXPECT_EQ(1305, DataCode([&] { b.ReadBlock("Towary", 2, ds.get(), false, true); }));
  EXPECT_EQ(1306, DataCode([&] { b.ReadBlock("Towary", 2, ds.get(), true, false); }));
  EXPECT_TRUE(b.ReadBlock("Towary", 2, ds.get(), true, true));
  EXPECT_TRUE(b.ReadBlock("Towary", 3, ds.get(), false, false));
}

TEST_F(Backup, CursorOrdinalsAndPartialTargets) {
  std::string path = WriteSample("cursor.bak");
  TMBackup b(nullptr);
  b.SetPath(path);
  TMBackupHeader h;
  int count, he, de;
  bool last;
  b.BeginRestore(h, count, last);
  auto whole = std::make_unique<TMDataSet>();
  EXPECT_EQ(1301, DataCode([&] { b.ReadBlock("Towary", 0, whole.get(), false, false); }));
  b.CreateBlockIndex(he, de);
  EXPECT_FALSE(b.ReadBlock("Towary", -1, whole.get(), false, false));
  EXPECT_FALSE(b.ReadBlockFromPointer(0, 0, 0, nullptr));
  int blocks = 0;
  while (b.ReadBlock("Towary", blocks, whole.get(), false, false)) ++blocks;
  ASSERT_GE(blocks, 4);
  EXPECT_EQ(Rows(*Products(40)), Rows(*whole));

  // An open target with some of the fields: only those are filled.
  auto part = MakeDataSet({{"Ilosc", mftInteger}, {"Inne", mftString}});
  EXPECT_TRUE(b.ReadBlock("Towary", 2, part.get(), false, false));
  EXPECT_TRUE(b.ReadBlock("Towary", 3, part.get(), false, false));  // from the cursor
  EXPECT_TRUE(b.ReadBlock("Towary", 1, part.get(), false, false));  // restarts
  EXPECT_FALSE(b.ReadBlock("Towary", blocks, part.get(), false, false));
  EXPECT_FALSE(b.ReadBlock("Nieznany", 0, part.get(), false, false));
  part->First();
  EXPECT_TRUE(part->FieldByName("Inne")->GetIsNull());
  EXPECT_EQ(2, part->GetFieldCount());
}

TEST_F(Backup, WritingLimitsAndModes) {
  TMBackup b(nullptr);
  b.SetPath(Path("modes.bak"));
  EXPECT_EQ(1301, DataCode([&] { b.Open(); }));
  auto one = Products(3);
  EXPECT_EQ(1301, DataCode([&] { b.WriteBlock("Towary", one.get()); }));

  // Field definitions longer than a block.
  Fields many;
  for (int i = 0; i < 20; ++i) many.push_back({"Pole_" + std::string(60, 'x') + "_" + std::to_string(i), mftString});
  ASSERT_EQ(20, MakeDataSet(many)->GetFieldCount());
  auto wide = MakeDataSet(many);
  wide->Append();
  TMBackupHeader h;
  h.BlockSize = 1024;
  b.BeginBackup(h);
  wide->First();
  EXPECT_EQ(1303, DataCode([&] { b.WriteBlock("Szeroki", wide.get()); }));
  EXPECT_FALSE(b.GetActive());

  // One row larger than a block: refused, and the file keeps its unfinished header.
  auto big = MakeDataSet({{"Opis", mftString}});
  big->Append();
  big->FieldByName("Opis")->SetAsString(std::string(2000, 'a'));
  b.BeginBackup(h);
  EXPECT_TRUE(b.CanWriteMoreBlocks(1u << 20));
  EXPECT_FALSE(b.CanWriteMoreBlocks(2048));
  one->Last();
  EXPECT_TRUE(b.WriteBlock("Towary", one.get()));  // the last row alone
  EXPECT_FALSE(b.WriteBlock("Towary", one.get()));
  big->First();
  EXPECT_EQ(1304, DataCode([&] { b.WriteBlock("Duzy", big.get()); }));
  EXPECT_FALSE(b.GetActive());
  TMBackupHeader r;
  int count, he, de;
  bool last;
  EXPECT_EQ(2, b.BeginRestore(r, count, last));
  EXPECT_EQ(1, b.CreateBlockIndex(he, de));
  auto back = std::make_unique<TMDataSet>();
  EXPECT_TRUE(b.ReadBlock("Towary", 0, back.get(), false, false));
  EXPECT_EQ(1, back->GetCount());
  EXPECT_EQ(1301, DataCode([&] { b.EndBackup(count, r.CurrentBackup, true); }));
  b.EndRestore();

  // A filter that refuses every row writes nothing and leaves the dataset at its end.
  b.OnCanStoreRecord = [](TMBackup*, const std::string& type, TMCustomDataSet*, bool& can) {
    EXPECT_EQ("1 Towary ąę", type);  // the caller's text, not normalised
    can = false;
  };
  b.BeginBackup(h);
  one->First();
  EXPECT_FALSE(b.WriteBlock("1 Towary ąę", one.get()));
  EXPECT_TRUE(one->Eof());
  TDateTime elapsed;
  b.EndBackup(count, elapsed, false);
  EXPECT_EQ(0, count);
  EXPECT_NE(std::string::npos, ReadAll(Path("modes.bak")).find("\r\nLast file: N\r\n"));
}

TEST_F(Backup, HooksRenameRetypeAndAddFields) {
  TMBackup b(nullptr);
  b.SetPath(Path("hooks.bak"));
  b.OnStoreFieldDefinition = [](TMBackup*, const std::string&, TMCustomDataSet*, int idx,
                                TMFieldType& type, std::string& name) {
    if (idx == 1) name = "Sztuk";
    if (idx == 3) type = mftString;  // extended kept as text
    if (idx == 5) {
      name = "Dodane";
      type = mftInteger;
    }
  };
  b.OnStoreFieldValue = [](TMBackup*, const std::string&, TMCustomDataSet*, int idx,
                           TMFieldType& type, bool& isNull, std::string& s, int32_t& n, double&,
                           long double&, TDateTime&) {
    if (idx == 3) {  // the value keeps the dataset's type unless retyped here too
      EXPECT_EQ(mftExtended, type);
      type = mftString;
      isNull = false;
      s = "tekst";
    }
    if (idx == 5) {
      EXPECT_EQ(mftString, type);  // past the dataset's fields
      EXPECT_TRUE(isNull);
      type = mftInteger;
      isNull = false;
      n = 77;
    }
  };
  TMBackupHeader h;
  b.BeginBackup(h);
  auto p = Products(5);
  WriteDataSet(b, "Towary", *p);
  int count;
  TDateTime elapsed;
  b.EndBackup(count, elapsed, true);

  bool last;
  b.BeginRestore(h, count, last);
  int he, de;
  b.CreateBlockIndex(he, de);
  auto ds = std::make_unique<TMDataSet>();
  ASSERT_TRUE(b.ReadBlock("Towary", 0, ds.get(), false, false));
  ASSERT_EQ(6, ds->GetFieldCount());
  EXPECT_EQ(nullptr, ds->FindField("Ilosc"));
  EXPECT_EQ(mftString, ds->FieldByName("Wartosc")->DataType());
  ds->Last();
  EXPECT_EQ("tekst", ds->FieldByName("Wartosc")->GetAsString());
  EXPECT_EQ(77, ds->FieldByName("Dodane")->GetAsInteger());
  EXPECT_EQ(4 * 1000 - 50000, ds->FieldByName("Sztuk")->GetAsInteger());
}

TEST_F(Backup, BlockTransformRoundTrips) {
  int sizeAsked = 0;
  auto transform = [&](TMBackup*, TMBackupCodeMode mode, uint8_t* dest, int& destSize,
                       const uint8_t* src, int srcSize) {
    if (mode == bcmSize) {
      ++sizeAsked;
      destSize = 10;  // less than the least capacity
      return;
    }
    // Reverses the bytes and flips them; 0x01 and 0x02 then occur in coded data.
    for (int i = 0; i < srcSize; ++i) dest[i] = static_cast<uint8_t>(src[srcSize - 1 - i] ^ 0xFE);
    destSize = srcSize;
  };
  TMBackup b(nullptr);
  b.SetPath(Path("coded.bak"));
  b.OnCodeBlock = transform;
  TMBackupHeader h;
  h.BlockSize = 1024;
  h.EncryptionMethod = "odwrócenie";
  b.BeginBackup(h);
  EXPECT_EQ(1, sizeAsked);
  auto p = Products(30);
  int written = WriteDataSet(b, "Towary", *p);
  int count;
  TDateTime elapsed;
  b.EndBackup(count, elapsed, true);
  EXPECT_EQ(written, count);
  EXPECT_EQ(std::string::npos, ReadAll(Path("coded.bak")).find("Kod"));

  bool last;
  ASSERT_EQ(0, b.BeginRestore(h, count, last));
  EXPECT_EQ("odwrócenie", h.EncryptionMethod);
  int he, de;
  EXPECT_EQ(count, b.CreateBlockIndex(he, de));
  EXPECT_EQ(0, he + de);
  EXPECT_EQ(Rows(*p), Rows(*Restore(b, "Towary")));
}

TEST(TMBackup, DataTypeNames) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{" 1 Towary ąę ", "_1Towaryae"}, Case{"Kontr-ahent_2", "Kontrahent_2"},
                 Case{"  ", ""}, Case{"Żółw", "Zolw"}}) {
    EXPECT_EQ(c.out, TMBackup::ValidateDataType(c.in)) << c.in;
  }
  std::string v;
  EXPECT_TRUE(TMBackup::IsHeaderLine("Block size:", "  bLOCK SIZE:  77 \r", v));
  EXPECT_EQ("77", v);
  EXPECT_FALSE(TMBackup::IsHeaderLine("Block size:", "Block siz: 1", v));
  TMBackupIndexNode n;
  std::string line = "\x01" "0000000A" "000000FF" "3C" "Towary";
  uint8_t check = 0;
  for (char ch : line) check ^= static_cast<uint8_t>(ch);
  char hex[3];
  snprintf(hex, sizeof hex, "%02x", check);  // readers take either case
  EXPECT_TRUE(TMBackup::ParseBlockHeader(line + hex + "\r\n", n));
  EXPECT_EQ(10, n.BlockNo);
  EXPECT_EQ(255, n.DataSize);
  EXPECT_EQ(0x3C, n.DataCheck);
  EXPECT_EQ("Towary", n.DataType);
  TMBackupIndexNode bad;
  EXPECT_FALSE(TMBackup::ParseBlockHeader("\x01" "0000000A" "0000zzFF", bad));
  EXPECT_EQ(10, bad.BlockNo);  // the fields before the failure are kept
  EXPECT_EQ(-1, bad.DataSize);
}

}  // namespace
