#pragma once
// The keys of the per-database advisory locks (PostgreSQL) the system takes,
// kept in one list so that no two jobs share one. A key is the whole lock:
// any session of the database that takes it waits for (or skips) the holder.

// The shop import: one run at a time for each database.
inline constexpr const char* KluczBlokadyImportu = "1215591474";
// The shop export's cycle: one copy exports at a time, beside an import.
inline constexpr const char* KluczBlokadyEksportu = "1215591475";
// The structure upgrade at log-in: one copy changes the structure.
inline constexpr const char* KluczBlokadyZmianStruktury = "1215591473";
