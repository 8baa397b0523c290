// Centre control: attacks of one side on the squares c3 to f6, the middle four
// counted twice.
#include "eval/centre_control.h"

#include "position/position.h"

int32_t centreControl(const Position& position, Colour colour) {
    const int16_t* attacks = position.attackCount[colour];
    int32_t sum = 0;
    // Files c to f, ranks 3 to 6.
    for (int32_t file = 2; file <= 5; ++file) {
        const int16_t* column = attacks + file * 8;
        sum += column[2] + column[3] + column[4] + column[5];
    }
    // d4, d5, e4, e5 once more.
    sum += attacks[squareOf(3, 3)] + attacks[squareOf(3, 4)] + attacks[squareOf(4, 3)] +
           attacks[squareOf(4, 4)];
    return sum;
}
