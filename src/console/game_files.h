// Game files and listings in the current directory.
#pragma once

void SaveGameFile();
void LoadGameFile();
void WriteGameListing();
