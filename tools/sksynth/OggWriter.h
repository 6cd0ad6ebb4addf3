// Encodes 16-bit interleaved PCM to an Ogg Vorbis file with libvorbisenc (variable bit rate).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Quality -0.1 .. 1.0; the stream serial number is fixed so that the same sound always gives the same file.
bool WriteOggVorbis(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate, float quality,
                    std::string& error);
