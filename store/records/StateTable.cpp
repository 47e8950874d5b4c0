#include "store/records/StateTable.h"

namespace vocatrek {

const std::array<StateRow, kStateCount> kStateTable = {{
    {"Alabama", "AL.DAT"},
    {"Alaska", "AK.DAT"},
    {"Arizona", "AZ.DAT"},
    {"Arkansas", "AR.DAT"},
    {"California", "CA.DAT"},
    {"Colorado", "CO.DAT"},
    {"Connecticut", "CT.DAT"},
    {"Delaware", "DE.DAT"},
    {"Dist Columbia", "DC.DAT"},
    {"Florida", "FL.DAT"},
    {"Georgia", "GA.DAT"},
    {"Hawaii", "HI.DAT"},
    {"Idaho", "ID.DAT"},
    {"Illinois", "IL.DAT"},
    {"Indiana", "IN.DAT"},
    {"Iowa", "IA.DAT"},
    {"Kansas", "KS.DAT"},
    {"Kentucky", "KY.DAT"},
    {"Louisiana", "LA.DAT"},
    {"Maine", "ME.DAT"},
    {"Maryland", "MD.DAT"},
    {"Massachusetts", "MA.DAT"},
    {"Michigan", "MI.DAT"},
    {"Minnesota", "MN.DAT"},
    {"Mississippi", "MS.DAT"},
    {"Missouri", "MO.DAT"},
    {"Montana", "MT.DAT"},
    {"Nebraska", "NE.DAT"},
    {"Nevada", "NV.DAT"},
    {"New Hampshire", "NH.DAT"},
    {"New Jersey", "NJ.DAT"},
    {"New Mexico", "NM.DAT"},
    {"New York", "NY.DAT"},
    {"North Carolina", "NC.DAT"},
    {"North Dakota", "ND.DAT"},
    {"Ohio", "OH.DAT"},
    {"Oklahoma", "OK.DAT"},
    {"Oregon", "OR.DAT"},
    {"Pennsylvania", "PA.DAT"},
    {"Puerto Rico", "PR.DAT"},
    {"Rhode Island", "RI.DAT"},
    {"South Carolina", "SC.DAT"},
    {"South Dakota", "SD.DAT"},
    {"Tennessee", "TN.DAT"},
    {"Texas", "TX.DAT"},
    {"Utah", "UT.DAT"},
    {"Vermont", "VT.DAT"},
    {"Virginia", "VA.DAT"},
    {"Washington", "WA.DAT"},
    {"West Virginia", "WV.DAT"},
    {"Wisconsin", "WI.DAT"},
    {"Wyoming", "WY.DAT"},
}};

std::optional<int> FindStateByCode(std::string_view code) {
    if (code.size() != 2) return std::nullopt;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const char wanted[2] = {upper(code[0]), upper(code[1])};
    for (int row = 0; row < kStateCount; ++row)
        if (kStateTable[row].code() == std::string_view(wanted, 2)) return row;
    return std::nullopt;
}

}  // namespace vocatrek
