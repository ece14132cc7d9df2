#pragma once
// The dictionaries' members of the system-parameter module. The program
// calls this once at start, before it creates the module.
void HLVZarejestrujSlowniki();
