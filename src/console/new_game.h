// Puts the whole program back to the start of a game.
#pragma once

void StartNewGame();
