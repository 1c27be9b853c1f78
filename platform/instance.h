// One running program per program folder. A second start of the exe from
// the same folder asks the running program to show its window, as a click
// on its tray icon does, and ends at once; a copy in another folder, with
// its own options file, runs on its own.
#pragma once

// True when this process is its folder's one program. False when another
// program of the folder runs: it has been asked to show its window, and this
// process is to end before it shows, adds or writes anything.
bool ClaimProgramFolder();
