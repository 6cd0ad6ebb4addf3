// Vexlies: the program's entry.
#include "game/GameMain.h"

int main(int argc, char** argv) {
    return GameEntry(argc, argv);
}
