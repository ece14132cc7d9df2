#pragma once
// What the devices library owes the program at start: the device windows
// (card, list window), the members of the system-parameter module it defines
// (stock-taking, customer display, print and label settings), and the
// services that windows of the lower libraries reach through their hooks.
void HLVZarejestrujUrzadzenia();
