// Take-back, the hint and the speed test of the move generators.
#pragma once

void TakeBackPly();
void ShowHint();
void TimeMoveList();
void TimeCaptureList();
