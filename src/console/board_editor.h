// Setting up a position by hand.
#pragma once

void BoardEditor();
