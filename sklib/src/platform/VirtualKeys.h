// Virtual-key numbering carried in key events; scripts ("raw:" + code) and windows rely on these values.
#pragma once

// The values follow the Windows virtual-key numbering (kVkMenu is Alt, kVkPrior and kVkNext are
// Page Up and Page Down, kVkCapital is Caps Lock). kVk0, kVkA, kVkNumpad0 and kVkF1 each start a
// run of consecutive codes in that numbering, such as F1 112 through F12 123.
enum EVirtualKey : int {
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,
    kVkPause = 19,
    kVkCapital = 20,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,
    kVkNext = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkSnapshot = 44,
    kVkInsert = 45,
    kVkDelete = 46,
    kVk0 = 48,
    kVkA = 65,
    kVkNumpad0 = 96,
    kVkMultiply = 106,
    kVkAdd = 107,
    kVkSubtract = 109,
    kVkDecimal = 110,
    kVkDivide = 111,
    kVkF1 = 112,
    kVkNumLock = 144,
    kVkScroll = 145,
    kVkOem1 = 186,      // ;:
    kVkOemPlus = 187,   // =+
    kVkOemComma = 188,  // ,<
    kVkOemMinus = 189,  // -_
    kVkOemPeriod = 190, // .>
    kVkOem2 = 191,      // /?
    kVkOem3 = 192,      // `~
    kVkOem4 = 219,      // [{
    kVkOem5 = 220,      // \|
    kVkOem6 = 221,      // ]}
    kVkOem7 = 222,      // '"
};
