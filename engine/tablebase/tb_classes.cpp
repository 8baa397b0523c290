/*
 * Holds the constant list of material classes and translates between a class id, its signature
 * text and counts of men. The id is simply the row number, and the men of a class are not stored
 * but worked out from the signature whenever they are needed. signatureCounts does that parsing,
 * both for the material search here and for tbRegister, which keys its material map with the
 * result. tbInit copies the rows into the registry and also relies on their order. Nothing here
 * changes at run time, so the functions need no set-up and can be called in any order.
 */
#include "tablebase/tb_classes.h"

#include <cstring>

// Row order is part of the contract: rows with more men must come later, because tbInit turns the
// highest id found into the largest number of men. Ids 1 to 5 have three men, 6 to 35 four, 36 to
// 145 five and 146 to 178 six. The probe also names kppkp by its number, 36, so an inserted row
// shifts that too. Sizes count entries, not bytes: krnknn has 2,723,107,830 two-byte entries, or
// 5,446,215,660 bytes. Several counts exceed the signed 32-bit range, hence the unsigned type. In
// OneFile rows both counts are equal, and tbRegister checks only the first.
const TbClass tbClasses[TbClassCount + 1] = {
    {"", 0, {0u, 0u}},
    {"kpk", 0, {81664u, 84012u}},
    {"knk", 0, {26282u, 28644u}},
    {"kbk", 0, {27243u, 28644u}},
    {"krk", 0, {27030u, 28644u}},
    {"kqk", 0, {25629u, 28644u}},
    {"kpkp", 0, {3863492u, 3863492u}},
    {"knkp", 0, {4931904u, 4981504u}},
    {"knkn", OneFile, {1603202u, 1603202u}},
    {"kbkp", 0, {5112000u, 4981504u}},
    {"kbkn", 0, {1661823u, 1603202u}},
    {"kbkb", OneFile, {1661823u, 1661823u}},
    {"krkp", 0, {5072736u, 4981504u}},
    {"krkn", 0, {1649196u, 1603202u}},
    {"krkb", 0, {1649196u, 1661823u}},
    {"krkr", OneFile, {1649196u, 1649196u}},
    {"kqkp", 0, {4810080u, 4981504u}},
    {"kqkn", 0, {1563735u, 1603202u}},
    {"kqkb", 0, {1563735u, 1661823u}},
    {"kqkr", 0, {1563735u, 1649196u}},
    {"kqkq", OneFile, {1563735u, 1563735u}},
    {"kppk", 0, {1806671u, 1912372u}},
    {"knpk", 0, {4648581u, 5124732u}},
    {"knnk", 0, {735304u, 873642u}},
    {"kbpk", 0, {4817128u, 5124732u}},
    {"kbnk", 0, {1550620u, 1747284u}},
    {"kbbk", 0, {789885u, 873642u}},
    {"krpk", 0, {4779530u, 5124732u}},
    {"krnk", 0, {1538479u, 1747284u}},
    {"krbk", 0, {1594560u, 1747284u}},
    {"krrk", 0, {777300u, 873642u}},
    {"kqpk", 0, {4533490u, 5124732u}},
    {"kqnk", 0, {1459616u, 1747284u}},
    {"kqbk", 0, {1512507u, 1747284u}},
    {"kqrk", 0, {1500276u, 1747284u}},
    {"kqqk", 0, {698739u, 873642u}},
    {"kppkp", 0, {84219361u, 89391280u}},
    {"kppkn", 0, {108400260u, 115899744u}},
    {"kppkb", 0, {108400260u, 120132000u}},
    {"kppkr", 0, {108400260u, 119209296u}},
    {"kppkq", 0, {108400260u, 113036880u}},
    {"knpkp", 0, {219921779u, 231758952u}},
    {"knpkn", 0, {278914860u, 295914240u}},
    {"knpkb", 0, {278914860u, 306720000u}},
    {"knpkr", 0, {278914860u, 304369920u}},
    {"knpkq", 0, {278914860u, 288610560u}},
    {"knnkp", 0, {137991648u, 149445120u}},
    {"knnkn", 0, {44118240u, 48096060u}},
    {"knnkb", 0, {44118240u, 49854690u}},
    {"knnkr", 0, {44118240u, 49475880u}},
    {"knnkq", 0, {44118240u, 46912050u}},
    {"kbpkp", 0, {227896016u, 231758952u}},
    {"kbpkn", 0, {289027680u, 295914240u}},
    {"kbpkb", 0, {289027680u, 306720000u}},
    {"kbpkr", 0, {289027680u, 304369920u}},
    {"kbpkq", 0, {289027680u, 288610560u}},
    {"kbnkp", 0, {290989584u, 298890240u}},
    {"kbnkn", 0, {93037200u, 96192120u}},
    {"kbnkb", 0, {93037200u, 99709380u}},
    {"kbnkr", 0, {93037200u, 98951760u}},
    {"kbnkq", 0, {93037200u, 93824100u}},
    {"kbbkp", 0, {148223520u, 149445120u}},
    {"kbbkn", 0, {47393100u, 48096060u}},
    {"kbbkb", 0, {47393100u, 49854690u}},
    {"kbbkr", 0, {47393100u, 49475880u}},
    {"kbbkq", 0, {47393100u, 46912050u}},
    {"krpkp", 0, {226121876u, 231758952u}},
    {"krpkn", 0, {286777440u, 295914240u}},
    {"krpkb", 0, {286777440u, 306720000u}},
    {"krpkr", 0, {286777440u, 304369920u}},
    {"krpkq", 0, {286777440u, 288610560u}},
    {"krnkp", 0, {288692928u, 298890240u}},
    {"krnkn", 0, {92308740u, 96192120u}},
    {"krnkb", 0, {92308740u, 99709380u}},
    {"krnkr", 0, {92308740u, 98951760u}},
    {"krnkq", 0, {92308740u, 93824100u}},
    {"krbkp", 0, {299203200u, 298890240u}},
    {"krbkn", 0, {95673600u, 96192120u}},
    {"krbkb", 0, {95673600u, 99709380u}},
    {"krbkr", 0, {95673600u, 98951760u}},
    {"krbkq", 0, {95673600u, 93824100u}},
    {"krrkp", 0, {145901232u, 149445120u}},
    {"krrkn", 0, {46658340u, 48096060u}},
    {"krrkb", 0, {46658340u, 49854690u}},
    {"krrkr", 0, {46658340u, 49475880u}},
    {"krrkq", 0, {46658340u, 46912050u}},
    {"kqpkp", 0, {214481388u, 231758952u}},
    {"kqpkn", 0, {272015040u, 295914240u}},
    {"kqpkb", 0, {272015040u, 306720000u}},
    {"kqpkr", 0, {272015040u, 304369920u}},
    {"kqpkq", 0, {272015040u, 288610560u}},
    {"kqnkp", 0, {273904512u, 298890240u}},
    {"kqnkn", 0, {87576960u, 96192120u}},
    {"kqnkb", 0, {87576960u, 99709380u}},
    {"kqnkr", 0, {87576960u, 98951760u}},
    {"kqnkq", 0, {87576960u, 93824100u}},
    {"kqbkp", 0, {283818240u, 298890240u}},
    {"kqbkn", 0, {90750420u, 96192120u}},
    {"kqbkb", 0, {90750420u, 99709380u}},
    {"kqbkr", 0, {90750420u, 98951760u}},
    {"kqbkq", 0, {90750420u, 93824100u}},
    {"kqrkp", 0, {281568240u, 298890240u}},
    {"kqrkn", 0, {90038460u, 96192120u}},
    {"kqrkb", 0, {90038460u, 99709380u}},
    {"kqrkr", 0, {90038460u, 98951760u}},
    {"kqrkq", 0, {90038460u, 93824100u}},
    {"kqqkp", 0, {131170128u, 149445120u}},
    {"kqqkn", 0, {41944320u, 48096060u}},
    {"kqqkb", 0, {41944320u, 49854690u}},
    {"kqqkr", 0, {41944320u, 49475880u}},
    {"kqqkq", 0, {41944320u, 46912050u}},
    {"kpppk", 0, {26061704u, 28388716u}},
    {"knppk", 0, {102898651u, 114742320u}},
    {"knnpk", 0, {130135501u, 153741960u}},
    {"knnnk", 0, {13486227u, 17472840u}},
    {"kbppk", 0, {106602156u, 114742320u}},
    {"kbnpk", 0, {274352939u, 307483920u}},
    {"kbnnk", 0, {43406294u, 52418520u}},
    {"kbbpk", 0, {139715040u, 153741960u}},
    {"kbbnk", 0, {44983618u, 52418520u}},
    {"kbbbk", 0, {15010230u, 17472840u}},
    {"krppk", 0, {105758666u, 114742320u}},
    {"krnpk", 0, {272153675u, 307483920u}},
    {"krnnk", 0, {43056198u, 52418520u}},
    {"krbpk", 0, {281991360u, 307483920u}},
    {"krbnk", 0, {90787358u, 104837040u}},
    {"krbbk", 0, {46242089u, 52418520u}},
    {"krrpk", 0, {137491197u, 153741960u}},
    {"krrnk", 0, {44265261u, 52418520u}},
    {"krrbk", 0, {45873720u, 52418520u}},
    {"krrrk", 0, {14644690u, 17472840u}},
    {"kqppk", 0, {100347220u, 114742320u}},
    {"kqnpk", 0, {258294639u, 307483920u}},
    {"kqnnk", 0, {40873646u, 52418520u}},
    {"kqbpk", 0, {267576632u, 307483920u}},
    {"kqbnk", 0, {86166717u, 104837040u}},
    {"kqbbk", 0, {43879679u, 52418520u}},
    {"kqrpk", 0, {265421907u, 307483920u}},
    {"kqrnk", 0, {85470603u, 104837040u}},
    {"kqrbk", 0, {88557959u, 104837040u}},
    {"kqrrk", 0, {43157690u, 52418520u}},
    {"kqqpk", 0, {123688859u, 153741960u}},
    {"kqqnk", 0, {39840787u, 52418520u}},
    {"kqqbk", 0, {41270973u, 52418520u}},
    {"kqqrk", 0, {40916820u, 52418520u}},
    {"kqqqk", 0, {12479974u, 17472840u}},
    {"knnknn", OneFile, {1301488080u, 1301488080u}},
    {"kbnknn", 0, {2744597400u, 2602976160u}},
    {"kbbknn", 0, {1398096450u, 1301488080u}},
    {"kbbkbn", 0, {2796192900u, 2744597400u}},
    {"kbbkbb", OneFile, {1398096450u, 1398096450u}},
    {"krnknn", WideEntries, {2723107830u, 2602976160u}},
    {"krnkbb", WideEntries, {2723107830u, 2796192900u}},
    {"krbknn", WideEntries, {2822371200u, 2602976160u}},
    {"krbkbb", 0, {2822371200u, 2796192900u}},
    {"krrknn", 0, {1376421030u, 1301488080u}},
    {"krrkbn", 0, {2752842060u, 2744597400u}},
    {"krrkbb", 0, {1376421030u, 1398096450u}},
    {"krrkrn", 0, {2752842060u, 2723107830u}},
    {"krrkrr", OneFile, {1376421030u, 1376421030u}},
    {"kqnknn", 0, {2583520320u, 2602976160u}},
    {"kqnkbb", 0, {2583520320u, 2796192900u}},
    {"kqnkrr", WideEntries, {2583520320u, 2752842060u}},
    {"kqbknn", 0, {2677137390u, 2602976160u}},
    {"kqbkbb", 0, {2677137390u, 2796192900u}},
    {"kqbkrr", 0, {2677137390u, 2752842060u}},
    {"kqrknn", 0, {2656134570u, 2602976160u}},
    {"kqrkbb", 0, {2656134570u, 2796192900u}},
    {"kqrkrr", 0, {2656134570u, 2752842060u}},
    {"kqqknn", 0, {1237357440u, 1301488080u}},
    {"kqqkbn", 0, {2474714880u, 2744597400u}},
    {"kqqkbb", 0, {1237357440u, 1398096450u}},
    {"kqqkrn", 0, {2474714880u, 2723107830u}},
    {"kqqkrb", 0, {2474714880u, 2822371200u}},
    {"kqqkrr", 0, {1237357440u, 1376421030u}},
    {"kqqkqn", 0, {2474714880u, 2583520320u}},
    {"kqqkqb", 0, {2474714880u, 2677137390u}},
    {"kqqkqr", 0, {2474714880u, 2656134570u}},
    {"kqqkqq", OneFile, {1237357440u, 1237357440u}},
};

// Walks the text once, adding each letter to the current side; the second "k" switches from the
// strong side to the other. For "kbnkp" this gives one bishop and one knight in counts[0] and one
// pawn in counts[1]. Kings are not counted. The order of the letters within a side is not checked.
// On false, counts holds whatever was added before the failure. tbRegister and tbClassOfMaterial
// ignore the result, so they depend on well-formed signatures in the table.
bool signatureCounts(const char* signature, int32_t counts[2][TbKinds]) {
    // Cleared before any check, so callers may pass uninitialised arrays.
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t kind = 0; kind < TbKinds; ++kind) counts[side][kind] = 0;
    // The first king is consumed here, which is why the loop starts at the second letter.
    if (signature[0] != 'k') return false;
    int32_t side = 0;
    for (const char* c = signature + 1; *c != '\0'; ++c) {
        switch (*c) {
            case 'k':
                // A third king: both sides have already been started.
                if (side == 1) return false;
                side = 1;
                break;
            case 'p':
                ++counts[side][TbPawn];
                break;
            case 'n':
                ++counts[side][TbKnight];
                break;
            case 'b':
                ++counts[side][TbBishop];
                break;
            case 'r':
                ++counts[side][TbRook];
                break;
            case 'q':
                ++counts[side][TbQueen];
                break;
            default:
                return false;
        }
    }
    // Still 0 when the second king never came, as in "kq".
    return side == 1;
}

// Compares the exact text, so both the order of the letters and the side named first matter:
// "kbnk" is found but "knbk" is not, and "kqkp" is found but "kpkq" is not. Ids start at 1, so 0
// cannot be mistaken for a class.
int32_t tbClassOfSignature(const char* signature) {
    for (int32_t id = 1; id <= TbClassCount; ++id)
        if (std::strcmp(tbClasses[id].signature, signature) == 0) return id;
    return 0;
}

// Parses each signature in turn and compares it with the material both as given and with the
// colours exchanged. With a pawn for White and a rook for Black, row 12, "krkp", matches only when
// exchanged, so the result is -12. Two bare kings match no row, since each class has at least one
// other man.
int32_t tbClassOfMaterial(const int32_t counts[2][TbKinds]) {
    for (int32_t id = 1; id <= TbClassCount; ++id) {
        int32_t classCounts[2][TbKinds];
        signatureCounts(tbClasses[id].signature, classCounts);
        // Both start true and a single differing kind clears them for the rest of the row, so a
        // match needs all five kinds to agree on both sides.
        bool same = true, exchanged = true;
        for (int32_t kind = 0; kind < TbKinds; ++kind) {
            same = same && classCounts[0][kind] == counts[0][kind] &&
                   classCounts[1][kind] == counts[1][kind];
            exchanged = exchanged && classCounts[0][kind] == counts[1][kind] &&
                        classCounts[1][kind] == counts[0][kind];
        }
        // Tested before the exchanged match, so material that is equal for both colours gets the
        // positive id: a rook each gives +15 for "krkr", never -15.
        if (same) return id;
        if (exchanged) return -id;
    }
    return 0;
}

// Each letter of a signature stands for one man, so the text length is the answer: "krpkr" gives
// 5. The id indexes the table directly, so a signed id from a material look-up must be made
// positive first.
int32_t tbClassMen(int32_t id) {
    return static_cast<int32_t>(std::strlen(tbClasses[id].signature));
}
