// TYuvFrame: one decoded picture as three planes (luma at full size, the two chroma planes possibly halved
// across and/or down), with the visible region inside the coded frame.
#pragma once

#include <cstdint>

struct TYuvPlane {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

struct TYuvFrame {
    TYuvPlane planes[3]; // Y, Cb, Cr
    // How many bits the chroma planes are shifted against luma (1 = halved).
    int chromaShiftX = 1;
    int chromaShiftY = 1;
    // The visible picture inside the coded frame.
    int pictureX = 0;
    int pictureY = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};
