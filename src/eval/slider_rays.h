// The ray walk of a bishop or a rook (and of the bishop half of a cardinal
// and the rook half of a marshal): mobility, pins, x-rays and the squares it
// reaches next to the enemy king.
#pragma once

#include <cstdint>

#include "board/board_model.h"

// Adds the ray values of the slider on sq to value and returns in mobility
// the number of empty squares its lines reach, looking through one man.
void SliderRays(Square sq, int16_t& value, int16_t& mobility);
