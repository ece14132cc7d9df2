#pragma once
// Packing and unpacking with the external 7-Zip program ("7z" in the folder
// the settings name). The program is started as a child process, polled for
// its exit code and judged by that code alone.

#include <cstdint>
#include <string>

// 0 zip, 1 7z, 2 gzip, 3 bzip2, 4 tar, 5 iso, 6 udf, 7 gzip as ".tar.gz".
using TypArchiwum = uint8_t;

// The 7-Zip type switch of the kind ("-tzip"); the archive extension with its
// dot goes to rozszerzenie. Both are empty for an unknown kind.
std::string ParametryArchiwum(TypArchiwum typ, std::string& rozszerzenie);

// Packs one file into an archive beside it: the file's path with its
// extension replaced. The archive path is handed back once it is known,
// whether or not packing then works. False with the reason in komunikat.
bool SpakujPlik(const std::string& katalog7z, const std::string& plik, std::string& archiwum, TypArchiwum typ,
                std::string& komunikat);

// Extracts every file of the archive, without stored folders and replacing
// files of the same name, into the folder the archive lies in, or into
// katalog when given. zlaArchiwum, when given, is set when 7z ran to its end
// and refused the archive (damaged, or no archive at all), as against 7z
// missing, not started or stopped.
bool RozpakujPlik(const std::string& katalog7z, const std::string& archiwum, std::string& komunikat,
                  const std::string& katalog = std::string(), bool* zlaArchiwum = nullptr);
