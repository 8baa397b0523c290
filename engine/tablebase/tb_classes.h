// The material classes the tablebase code knows: their signatures, file
// flags and the entry counts their files hold, in id order (ids 1 to 178).
#pragma once

#include <cstdint>

constexpr int32_t TbClassCount = 178;

// Class flags.
// One file, the White-to-move one, serves both sides to move (the material
// is the same for both colours).
constexpr uint32_t OneFile = 1;
// Entries are signed 16-bit numbers, low byte first, instead of bytes.
constexpr uint32_t WideEntries = 2;

// Piece kinds in the order the tablebase code lists a side's men.
constexpr int32_t TbPawn = 0;
constexpr int32_t TbKnight = 1;
constexpr int32_t TbBishop = 2;
constexpr int32_t TbRook = 3;
constexpr int32_t TbQueen = 4;
constexpr int32_t TbKinds = 5;

struct TbClass {
    // "k" + the strong side's men + "k" + the other side's, strongest first
    // in the order q, r, b, n, p (for example "kbnkp").
    const char* signature;
    uint32_t flags;
    // Entries of the White-to-move (strong side to move) and Black-to-move
    // files; a file of another size is broken.
    uint32_t expectedEntries[2];
};

// Entry 0 is unused.
extern const TbClass tbClasses[TbClassCount + 1];

// Men per kind (TbPawn..TbQueen) of the strong side ([0]) and the other side
// ([1]) of a signature; false when the text is not a signature of two kings
// and the letters p, n, b, r, q.
bool signatureCounts(const char* signature, int32_t counts[2][TbKinds]);

// The id of a class signature ("krpk"), 0 when there is none.
int32_t tbClassOfSignature(const char* signature);

// The signed class of a material: +id when White holds the strong side's
// men of class id, -id when Black does, 0 when no class has that material.
// counts[colour][kind] as in signatureCounts. A linear search, for tools and
// set-up code; the probe uses the registry's material map.
int32_t tbClassOfMaterial(const int32_t counts[2][TbKinds]);

// Men on the board, kings included, in a position of the class.
int32_t tbClassMen(int32_t id);
