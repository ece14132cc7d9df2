#pragma once
// What the devices library owes the program at start: the members of the
// system-parameter module it defines, and the services that windows of the
// lower libraries reach through their hooks.
void HLVZarejestrujUrzadzenia();
